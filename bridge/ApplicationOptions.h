#pragma once
// The options the engine's virtual machine starts with, built from the
// application home and the user's Internet proxy setting, in this order:
//   -Dapplication.home=<home>
//   -Xmx256M
//   -DproxySet=true -DproxyHost=<host> [-DproxyPort=<port>]   (proxy enabled)
//   -Djava.class.path=<home>/jre/lib/:<home>/jre/lib/tools.jar:...
// A proxy setting that cannot be read only loses the proxy options; the
// reason goes to the diagnostics, which the launcher writes to stderr.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bridge {

// What the Internet settings said about the proxy.
struct InternetProxySetting {
    enum class State {
        KeyUnavailable,   // the settings key cannot be opened
        EnableUnreadable, // ProxyEnable missing or not a number
        ServerUnreadable, // ProxyServer missing, not a text, or too long
        Read,             // enable (and, when enable is 1, server) are valid
    };
    State state = State::KeyUnavailable;
    std::uint32_t enable = 0;
    std::string server;
};

struct ProxyAddress {
    std::string host;
    std::string port; // empty when the value has no colon
    bool hasPort = false;
};

// Of a per-protocol list ("http=h:p;ftp=..."), the http entry; any other value
// whole. Then split at the first colon.
ProxyAddress ParseProxyServer(std::string_view value);

struct ApplicationOptions {
    std::vector<std::string> options;
    std::string diagnostics;
};

ApplicationOptions BuildApplicationOptions(std::string_view home,
                                           const InternetProxySetting& proxy);

// <home>/jre/lib/ followed by the engine's archives, joined with ':'.
std::string EngineClassPath(std::string_view home);

} // namespace bridge
