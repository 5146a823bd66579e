#include "app/mainwindow/ProxySettings.h"

#include "app/configuration/ConfigRecordFile.h"
#include "app/settings/IniFile.h"
#include "app/settings/SettingsKeys.h"
#include "domain/EngineServers.h"

#include <cstdlib>

std::optional<ProxyPlan> PlanProxySettings(const ProxyRecord& record,
                                           const std::string& windowsFlag) {
    // "1" is the configuration page's "use the system's proxy settings": it
    // wins over a host kept in proxy.cfg (the page keeps the manual texts).
    if (windowsFlag == "1")
        return std::nullopt;
    if (record.host.empty())
        return ProxyPlan{"", 8080, "", ""};
    ProxyPlan plan{record.host, static_cast<int>(std::strtol(record.port.c_str(), nullptr, 10)), "",
                   ""};
    if (record.requiresLogin) {
        plan.user = record.userName;
        plan.password = record.password;
    }
    return plan;
}

void ApplyProxySettings(const std::string& settingsFile) {
    IniFile ini;
    ini.SetFile(settingsFile);
    const auto plan = PlanProxySettings(
        ReadProxySettings(), ini.GetValue(kKeyProxyWindows, kSectionProxy, kDefaultProxyWindows));
    if (!plan)
        return;
    domain::SetEngineProxy(plan->host, plan->port, plan->user, plan->password);
}
