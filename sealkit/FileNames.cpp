/*
 * Splits path strings by hand: one keeps a name's last element, the other the folder prefix.
 */
#include "sealkit/FileNames.h"

namespace sealkit {

std::string LastPathElement(std::string_view name, std::string_view fallback) {
    const std::size_t cut = name.find_last_of("/\\");
    std::string_view last = cut == std::string_view::npos ? name : name.substr(cut + 1);
    if (last.empty() || last == "." || last == "..")
        return std::string(fallback);
    return std::string(last);
}

std::string FolderOf(std::string_view path) {
    // Only "/" counts here, unlike LastPathElement: "C:\\d\\f" gives "".
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

} // namespace sealkit
