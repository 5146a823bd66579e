// Fuzz entry for the proxy-server list (Internet Settings' ProxyServer,
// "http=h:p;ftp=h:p"). The input's first byte picks
// the entry name asked for. Checked: an entry found has a host that holds
// no separator of the list and a port in range.

#include "renewkit/ProxyServerList.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "proxy list fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    static const char* const kNames[] = {"http", "ftp", "https", ""};
    const std::string_view name = kNames[data[0] % 4];
    const std::string_view list(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (auto entry = renewkit::FindProxyEntry(list, name)) {
        Require(entry->host.find(';') == std::string::npos, "a host holds no ';'");
        Require(entry->port >= 0 && entry->port <= 65535, "a port is in range");
    }
    return 0;
}
