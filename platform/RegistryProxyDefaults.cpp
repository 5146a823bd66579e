#include "platform/RegistryProxyDefaults.h"

#include "platform/Environment.h"
#include "platform/Text.h"

namespace platform {

namespace {

std::string ProxyFromVariables(const char* lower, const char* upper) {
    auto value = ReadEnvironmentNonEmpty(lower);
    if (!value)
        value = ReadEnvironmentNonEmpty(upper);
    return value ? ProxyHostPort(*value) : std::string();
}

} // namespace

bool IsInternetSettingsKey(std::string_view normalizedPath) {
    return EqualsIgnoreCase(normalizedPath, kInternetSettingsKey);
}

std::string ProxyHostPort(std::string_view url) {
    url = TrimBlanks(url);
    if (const size_t scheme = url.find("://"); scheme != std::string_view::npos)
        url = url.substr(scheme + 3);
    url = url.substr(0, url.find('/'));
    if (const size_t at = url.rfind('@'); at != std::string_view::npos)
        url = url.substr(at + 1);
    if (url.empty() || url.front() == ':')
        return {};
    return std::string(url);
}

std::optional<RegistryData> ProxyValueFromEnvironment(std::string_view name) {
    const std::string http = ProxyFromVariables("http_proxy", "HTTP_PROXY");
    const std::string ftp = ProxyFromVariables("ftp_proxy", "FTP_PROXY");
    std::optional<RegistryData> value;
    if (http.empty() && ftp.empty())
        return value;
    if (EqualsIgnoreCase(name, "ProxyEnable")) {
        value.emplace(std::in_place_type<std::uint32_t>, 1u);
    } else if (EqualsIgnoreCase(name, "ProxyServer")) {
        std::string server;
        if (!http.empty())
            server = "http=" + http;
        if (!ftp.empty())
            server += (server.empty() ? "ftp=" : ";ftp=") + ftp;
        value.emplace(std::in_place_type<std::string>, std::move(server));
    }
    return value;
}

} // namespace platform
