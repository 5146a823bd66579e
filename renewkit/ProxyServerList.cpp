#include "renewkit/ProxyServerList.h"

#include "platform/Text.h"
#include "renewkit/UpdUtils.h"

#include <cstdlib>

namespace renewkit {

std::optional<ProxyEntry> FindProxyEntry(std::string_view proxyServer, std::string_view name) {
    size_t start = 0;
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
            found.port = std::atoi(GetField(address, 2, ":").c_str());
            return found;
        }
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace renewkit
