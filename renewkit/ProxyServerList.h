#pragma once
// The entries of an Internet Settings ProxyServer value:
// "http=proxy:8080;ftp=proxy:2121". Entry names match without regard to
// case; a value without a named entry ("proxy:8080") gives none, and so does
// a named entry whose port is not a number up to 65535 (no port: 0).

#include <optional>
#include <string>
#include <string_view>

namespace renewkit {

struct ProxyEntry {
    std::string host;
    int port = 0;
};

std::optional<ProxyEntry> FindProxyEntry(std::string_view proxyServer, std::string_view name);

} // namespace renewkit
