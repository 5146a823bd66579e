/*
 * Proxy page. Load fills the fields from proxy.cfg and the system-proxy check from the settings
 * file. UpdateEnabling runs after Load and on every click of either check box. Save reads every
 * field back, enabled or not, then writes proxy.cfg and the settings key.
 */
#include "app/configuration/CFrameProxy.h"

#include "app/configuration/ConfigRecordFile.h"
#include "app/language/CorvaneIds.h"
#include "app/settings/IniFile.h"
#include "app/settings/SettingsKeys.h"

CFrameProxy::CFrameProxy() : CDialogLanguage(ids::IDD_PROXY_PAGE) {
    On(ids::IDC_PROXY_AUTHENTICATE, ui::Notify::Click, [this] { UpdateEnabling(); });
    On(ids::IDC_PROXY_SYSTEM, ui::Notify::Click, [this] { UpdateEnabling(); });
}

void CFrameProxy::Load(const std::string& settingsFile) {
    m_settingsFile = settingsFile;
    IniFile ini;
    ini.SetFile(settingsFile);
    SetCheck(ids::IDC_PROXY_SYSTEM,
             ini.GetValue(kKeyProxyWindows, kSectionProxy, kDefaultProxyWindows) == "1");
    m_record = ReadProxySettings();
    SetText(ids::IDC_PROXY_HOST, m_record.host);
    SetText(ids::IDC_PROXY_PORT, m_record.port);
    SetText(ids::IDC_USER, m_record.userName);
    SetText(ids::IDC_PASSWORD, m_record.password);
    SetCheck(ids::IDC_PROXY_AUTHENTICATE, m_record.requiresLogin);
    UpdateEnabling();
}

void CFrameProxy::UpdateEnabling() {
    const bool manual = !IsChecked(ids::IDC_PROXY_SYSTEM);
    EnableControl(ids::IDC_PROXY_HOST, manual);
    EnableControl(ids::IDC_PROXY_PORT, manual);
    EnableControl(ids::IDC_PROXY_AUTHENTICATE, manual);
    // User and password need both manual mode and the login check. With the system proxy checked
    // they stay disabled, even if the login box is ticked.
    const bool login = manual && IsChecked(ids::IDC_PROXY_AUTHENTICATE);
    EnableControl(ids::IDC_USER, login);
    EnableControl(ids::IDC_PASSWORD, login);
}

void CFrameProxy::Save() {
    m_record.host = Text(ids::IDC_PROXY_HOST);
    m_record.port = Text(ids::IDC_PROXY_PORT);
    m_record.userName = Text(ids::IDC_USER);
    m_record.password = Text(ids::IDC_PASSWORD);
    m_record.requiresLogin = IsChecked(ids::IDC_PROXY_AUTHENTICATE);
    (void)WriteProxySettings(m_record);
    IniFile ini;
    ini.SetFile(m_settingsFile);
    ini.PutValue(IsChecked(ids::IDC_PROXY_SYSTEM) ? "1" : "0", kKeyProxyWindows, kSectionProxy);
}
