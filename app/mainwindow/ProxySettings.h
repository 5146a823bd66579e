#pragma once
// What ApplyProxySettings hands to the engine, from proxy.cfg and
// PROXY/WINDOWS of corvane.ini:
//   - WINDOWS "1" (the system's proxy settings): nothing (the engine keeps
//     the system proxy it was started with), whatever proxy.cfg holds;
//   - otherwise a host in proxy.cfg: that host and the decimal value of its
//     port, with the user and password when the record asks for a login,
//     else empty;
//   - otherwise no proxy (empty host, port 8080, empty login).

#include "app/settings/ProxyRecord.h"

#include <optional>
#include <string>

struct ProxyPlan {
    std::string host;
    int port = 0;
    std::string user;
    std::string password;
};

std::optional<ProxyPlan> PlanProxySettings(const ProxyRecord& record,
                                           const std::string& windowsFlag);

// Reads both settings and gives the plan to the engine (bridge).
void ApplyProxySettings(const std::string& settingsFile);
