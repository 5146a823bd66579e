/*
 * Splits and joins slash-separated path texts by finding the last separator and, for extensions,
 * the last dot after it. LastSeparator feeds FolderOf, FileNameOf and ExtensionDot. ExtensionDot
 * in turn feeds ExtensionOf, LowerExtensionOf and ReplaceExtension, so all three agree that a dot
 * in a folder name is no extension. The functions take views, return new strings and keep no
 * state.
 */
#include "platform/Path.h"

#include "platform/Text.h"

namespace platform {

namespace {

// Scans from the end so the first hit is the last separator; an empty path or one without
// separators gives npos.
size_t LastSeparator(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (IsPathSeparator(path[i - 1]))
            return i - 1;
    return std::string_view::npos;
}

// Position of the extension's dot, or npos.
size_t ExtensionDot(std::string_view path) {
    const size_t slash = LastSeparator(path);
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    // "a.d/doc": the separator is at 3, so nameStart is 4, and rfind finds the dot at 1 < 4,
    // giving npos; "doc." gives 3, so the extension is ".".
    if (dot == std::string_view::npos || dot < nameStart)
        return std::string_view::npos;
    return dot;
}

} // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    // An empty folder returns name untouched, leading separators included: JoinPath("", "/b")
    // stays "/b".
    if (folder.empty())
        return std::string(name);
    // A root folder trims to nothing but still gets its separator back below: JoinPath("/", "b")
    // gives "/b".
    while (!folder.empty() && IsPathSeparator(folder.back()))
        folder.remove_suffix(1);
    while (!name.empty() && IsPathSeparator(name.front()))
        name.remove_prefix(1);
    std::string out(folder);
    out += kPathSeparator;
    out += name;
    return out;
}

std::string WithTrailingSeparator(std::string_view path) {
    std::string out(path);
    if (!out.empty() && !IsPathSeparator(out.back()))
        out += kPathSeparator;
    return out;
}

std::string FolderOf(std::string_view path) {
    const size_t slash = LastSeparator(path);
    if (slash == std::string_view::npos)
        return {};
    // A separator at index 0 is the root; substr(0, 0) would give "" and confuse "/c" with a bare
    // name.
    if (slash == 0)
        return std::string(1, kPathSeparator);
    return std::string(path.substr(0, slash));
}

std::string FileNameOf(std::string_view path) {
    const size_t slash = LastSeparator(path);
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string ExtensionOf(std::string_view path) {
    const size_t dot = ExtensionDot(path);
    return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string LowerExtensionOf(std::string_view path) {
    return ToLowerAscii(ExtensionOf(path));
}

std::string ReplaceExtension(std::string_view path, std::string_view newExtension) {
    const size_t dot = ExtensionDot(path);
    // Without a dot the whole path is kept: ("a/doc", ".pdf") gives "a/doc.pdf".
    std::string out(dot == std::string_view::npos ? path : path.substr(0, dot));
    out += newExtension;
    return out;
}

} // namespace platform
