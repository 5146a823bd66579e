/*
 * Decides whether a location is an address by lowering the text before its first colon and
 * matching it against five known schemes.
 */
#include "ui/BrowserLocation.h"

#include "platform/Text.h"

#include <array>

namespace ui {

bool IsUrl(std::string_view location) {
    static constexpr std::array<std::string_view, 5> kSchemes{"http", "https", "file", "about",
                                                              "data"};
    // Without a colon there is no scheme, so the location is a path.
    const size_t colon = location.find(':');
    if (colon == std::string_view::npos)
        return false;
    // A drive path such as "C:\x" yields scheme "c", which is not listed, so it stays a path.
    const std::string scheme = platform::ToLowerAscii(location.substr(0, colon));
    for (std::string_view known : kSchemes)
        if (scheme == known)
            return true;
    return false;
}

} // namespace ui
