/*
 * Looks up one named entry in a semicolon-separated proxy list and splits its address into host
 * and port. Entries are scanned left to right, and the first whose trimmed name matches without
 * regard to case wins. Entries without '=' are skipped.
 */
#include "renewkit/ProxyServerList.h"

#include "platform/Text.h"
#include "renewkit/UpdUtils.h"

namespace renewkit {

std::optional<ProxyEntry> FindProxyEntry(std::string_view proxyServer, std::string_view name) {
    size_t start = 0;
    // Using <= lets a trailing ';' produce a final empty entry. That entry has no '=', and the
    // npos check then ends the loop.
    while (start <= proxyServer.size()) {
        size_t end = proxyServer.find(';', start);
        std::string_view entry =
            proxyServer.substr(start, end == std::string_view::npos ? end : end - start);
        size_t equals = entry.find('=');
        if (equals != std::string_view::npos &&
            platform::EqualsIgnoreCase(platform::TrimBlanks(entry.substr(0, equals)), name)) {
            std::string address(platform::TrimBlanks(entry.substr(equals + 1)));
            ProxyEntry found;
            found.host = GetField(address, 1, ":");
            // Decimal digits up to 65535, or nothing (port 0); anything else
            // names no proxy we could reach (atoi took "99999" and "-1" before).
            const std::string port = GetField(address, 2, ":");
            // An empty port string skips the loop and leaves port 0.
            for (char c : port) {
                // Testing before each multiply bounds the value at 65535 × 10 + 9, so int cannot
                // overflow. With "6553612", the sixth digit leaves 655361, and the seventh is
                // rejected.
                if (c < '0' || c > '9' || found.port > 65535)
                    return std::nullopt;
                found.port = found.port * 10 + (c - '0');
            }
            // This catches a last digit that pushes past the limit, e.g. "65536".
            if (found.port > 65535)
                return std::nullopt;
            return found;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace renewkit
