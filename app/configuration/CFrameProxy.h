#pragma once
// CFrameProxy (page 244 of the configuration dialog): the proxy of
// proxy.cfg and PROXY/WINDOWS of corvane.ini. 1139 means "use the system's
// proxy settings": while it is checked the manual fields are disabled and
// keep their texts. 1138 asks for a login: user (1061) and password (1062)
// are enabled exactly when it is checked and keep their texts otherwise.

#include "app/language/CDialogLanguage.h"
#include "app/settings/ProxyRecord.h"

#include <string>

class CFrameProxy : public CDialogLanguage {
public:
    CFrameProxy();

    void Load(const std::string& settingsFile);
    void Save();

    const ProxyRecord& Record() const { return m_record; }

private:
    void UpdateEnabling();

    std::string m_settingsFile;
    ProxyRecord m_record;
};
