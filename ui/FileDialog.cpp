/*
 * Turns the window system's filter strings into named pattern lists, reduces a default extension
 * to bare letters and appends it to a chosen name that lacks one. ChooseFile passes the whole
 * request to a backend without parsing it itself.
 */
#include "ui/FileDialog.h"

#include "ui/Backend.h"

namespace ui {

namespace {

// Blanks and semicolons both separate, and empty pieces are dropped: "*.slc; *.txt" gives
// {"*.slc", "*.txt"}.
std::vector<std::string> SplitPatterns(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    for (const char c : text) {
        if (c == ';' || c == ' ') {
            if (!current.empty())
                out.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        out.push_back(std::move(current));
    return out;
}

} // namespace

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
    std::vector<FileFilter> out;
    // Without a bar the whole text is both name and patterns: "*.slc;*.txt" gives one filter named
    // "*.slc;*.txt" with two patterns; an empty or all-blank text gives no filter.
    if (filter.find('|') == std::string_view::npos) {
        auto patterns = SplitPatterns(filter);
        if (!patterns.empty())
            out.push_back(FileFilter{std::string(filter), std::move(patterns)});
        return out;
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    // The <= keeps the piece after the last bar even when it is empty, so "A|*.a||" splits into
    // "A", "*.a", "" and "".
    while (start <= filter.size()) {
        const size_t bar = filter.find('|', start);
        const size_t stop = bar == std::string_view::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, stop - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    // Pairs up to the first empty name ("||" ends the list).
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty())
            break;
        auto patterns = SplitPatterns(parts[i + 1]);
        // A pair whose pattern part is blank is skipped, but the pairs after it are still read.
        if (patterns.empty())
            continue;
        out.push_back(FileFilter{std::string(parts[i]), std::move(patterns)});
    }
    return out;
}

std::string NormalizedExtension(std::string_view ext) {
    // "*.slc" loses "*" then ".", giving "slc"; "*.*" becomes "*" and so empty; anything still
    // holding "*" or "?" also gives empty.
    if (ext.rfind("*", 0) == 0)
        ext.remove_prefix(1);
    if (ext.rfind(".", 0) == 0)
        ext.remove_prefix(1);
    if (ext.empty() || ext == "*" || ext.find_first_of("*?") != std::string_view::npos)
        return {};
    return std::string(ext);
}

std::string ApplyDefaultExtension(const std::string& path, std::string_view defaultExtension) {
    const std::string ext = NormalizedExtension(defaultExtension);
    if (ext.empty())
        return path;
    // Only '/' separates directories here; the name is whatever follows the last one.
    const size_t slash = path.rfind('/');
    const std::string_view name =
        std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
    // Any dot in the name counts as an extension ("a.tar" is kept), and a path ending in '/' is
    // returned as is. "/tmp/report" with "*.slc" gives "/tmp/report.slc".
    if (name.empty() || name.find('.') != std::string_view::npos)
        return path;
    return path + "." + ext;
}

std::optional<std::string> ChooseFile(Dialog* owner, const FileDialogRequest& request) {
    // The owner's own backend comes first, then the current one; with neither, the result is
    // nothing, the same as a cancel.
    Backend* backend = owner && owner->WindowBackend() ? owner->WindowBackend() : CurrentBackend();
    if (!backend)
        return std::nullopt;
    return backend->FileDialog(owner, request);
}

} // namespace ui
