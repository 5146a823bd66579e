/*
 * Turns the application home and a proxy setting read from the Windows Internet settings into the
 * engine's start options. BuildApplicationOptions appends the options in a fixed order.
 * AddProxyOptions inserts the proxy group, or a diagnostic line, between the heap option and the
 * class path. ParseProxyServer supplies the proxy host and port, and EngineClassPath supplies the
 * joined archive list.
 */
#include "bridge/ApplicationOptions.h"

namespace bridge {

namespace {

// Only quoted in the diagnostic lines; nothing in this file opens the key.
constexpr std::string_view kSettingsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// The order here is the order in the class path. Each entry is appended to the home with no
// separator added, so a home of "C:/app" gives "C:/app/jre/lib/tools.jar".
constexpr std::string_view kClassPathEntries[] = {
    "/jre/lib/",
    "/jre/lib/tools.jar",
    "/jre/lib/mail.jar",
    "/jre/lib/activation.jar",
    "/jre/lib/commons-io.jar",
    "/jre/lib/commons-codec.jar",
    "/jre/lib/commons-httpclient.jar",
    "/jre/lib/commons-logging-api.jar",
    "/jre/lib/bcprov.jar",
    "/jre/lib/bcmail.jar",
    "/jre/lib/bctsp.jar",
    "/jre/lib/kelvora_crypto.jar",
    "/jre/lib/kelvora-crypto-web.jar",
    "/jre/lib/kelvora_crypto_transport.jar",
    "/jre/lib/kelvora-utils.jar",
    "/jre/lib/itext-1.2.jar",
    "/jre/lib/commons-lang.jar",
};

void AddProxyOptions(const InternetProxySetting& proxy, ApplicationOptions& out) {
    using State = InternetProxySetting::State;
    // An unreadable state ends with a diagnostic line, or with nothing, and adds no option; only
    // Read goes on to the enable test.
    switch (proxy.state) {
    case State::KeyUnavailable:
        out.diagnostics += "Error opening registry key '" + std::string(kSettingsKey) + "'\n";
        return;
    case State::EnableUnreadable:
        out.diagnostics += "Failed reading value of registry key:\n\t" + std::string(kSettingsKey) +
                           "\\ProxyEnable\n";
        return;
    case State::ServerUnreadable:
        if (proxy.enable != 1)
            return; // ProxyServer is only read when the proxy is enabled
        out.diagnostics += "Failed reading value of registry key:\n\t" + std::string(kSettingsKey) +
                           "\\ProxyServer\n";
        return;
    case State::Read:
        break;
    }
    if (proxy.enable != 1)
        return;
    out.options.emplace_back("-DproxySet=true");
    // Example: enable 1 and server "http=px:8080;ftp=f:21" give -DproxyHost=px and
    // -DproxyPort=8080, while a server of "px" gives only -DproxyHost=px.
    ProxyAddress address = ParseProxyServer(proxy.server);
    out.options.push_back("-DproxyHost=" + address.host);
    if (address.hasPort)
        out.options.push_back("-DproxyPort=" + address.port);
}

} // namespace

ProxyAddress ParseProxyServer(std::string_view value) {
    constexpr std::string_view kHttpTag = "http=";
    if (auto tag = value.find(kHttpTag); tag != std::string_view::npos) {
        value.remove_prefix(tag + kHttpTag.size());
        if (auto end = value.find(';'); end != std::string_view::npos)
            value = value.substr(0, end);
    }
    ProxyAddress address;
    // With no colon, substr(0, npos) keeps the whole value as the host and hasPort stays false.
    auto colon = value.find(':');
    address.host = std::string(value.substr(0, colon));
    if (colon != std::string_view::npos) {
        address.hasPort = true;
        address.port = std::string(value.substr(colon + 1));
    }
    return address;
}

std::string EngineClassPath(std::string_view home) {
    std::string path;
    for (auto entry : kClassPathEntries) {
        if (!path.empty())
            path += ':';
        path.append(home).append(entry);
    }
    return path;
}

ApplicationOptions BuildApplicationOptions(std::string_view home,
                                           const InternetProxySetting& proxy) {
    ApplicationOptions out;
    out.options.push_back("-Dapplication.home=" + std::string(home));
    out.options.emplace_back("-Xmx256M");
    AddProxyOptions(proxy, out);
    out.options.push_back("-Djava.class.path=" + EngineClassPath(home));
    return out;
}

} // namespace bridge
