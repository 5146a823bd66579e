#pragma once
// How the main window classifies a file it is given: by the extension of
// its name alone (from the last dot, compared in lower case). A ".p7s" that
// is no signature, or an ".slc" that is not signed, is still offered the
// actions of a signed file; ".p7m" and everything else is a document.

#include <string_view>

enum class FileKind {
    DetachedSignature, // .p7s
    EnvelopedSigned,   // .slc
    Html,              // .html, .htm: a signed document when the engine reads it as one
    Pdf,               // .pdf
    Document,          // anything else
};

FileKind FileKindOf(std::string_view path);
