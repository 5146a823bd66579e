/*
 * Classifies a path by its lower-cased extension alone: "a.P7S" is a detached signature, "a.HTM"
 * HTML, "a.p7m" a plain document.
 */
#include "app/mainwindow/FileKind.h"

#include "platform/Path.h"

FileKind FileKindOf(std::string_view path) {
    const std::string extension = platform::LowerExtensionOf(path);
    if (extension == ".p7s")
        return FileKind::DetachedSignature;
    if (extension == ".slc")
        return FileKind::EnvelopedSigned;
    if (extension == ".html" || extension == ".htm")
        return FileKind::Html;
    if (extension == ".pdf")
        return FileKind::Pdf;
    return FileKind::Document;
}
