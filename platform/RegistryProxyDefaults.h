#pragma once
// Proxy values of the Internet Settings key taken from the environment when
// the registry file does not hold them.
//
// Mapping: http_proxy (else HTTP_PROXY) and ftp_proxy (else FTP_PROXY) are
// URLs or host:port texts; each gives host:port (scheme, login and path
// dropped, so no password travels further). When at least one gives a host:
//   ProxyEnable = 1 (32-bit number)
//   ProxyServer = "http=<host:port>;ftp=<host:port>" (text), each entry only
//                 for a variable that is set.
// With neither, both values are missing.

#include "platform/Registry.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kInternetSettingsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

bool IsInternetSettingsKey(std::string_view normalizedPath);

// The value the environment gives for name (ProxyEnable, ProxyServer) of the
// Internet Settings key, or none.
std::optional<RegistryData> ProxyValueFromEnvironment(std::string_view name);

// "http://user:secret@proxy.example:3128/" -> "proxy.example:3128";
// "proxy:8080" -> "proxy:8080"; empty when no host is left.
std::string ProxyHostPort(std::string_view url);

} // namespace platform
