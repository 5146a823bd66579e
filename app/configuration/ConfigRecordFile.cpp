/*
 * Builds the jre paths of the program's home and reads or writes proxy.cfg there.
 */
#include "app/configuration/ConfigRecordFile.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "platform/ApplicationHome.h"
#include "ui/MessageBox.h"

namespace {

constexpr const char* kProxyRecordFile = "proxy.cfg";

} // namespace

std::string ConfigRecordPath(const std::string& home, const std::string& fileName) {
    // An empty home still returns a path, /jre/ plus the name, after the message is shown.
    if (home.empty())
        ui::ShowMessageBox(nullptr, LangString(ids::IDS_CONFIG_FILE_MISSING));
    return home + "/jre/" + fileName;
}

ProxyRecord ReadProxySettings() {
    return ReadProxyRecordFile(ConfigRecordPath(platform::ApplicationHome(), kProxyRecordFile));
}

bool WriteProxySettings(const ProxyRecord& record) {
    // The write result is reduced to whether it succeeded.
    return WriteProxyRecordFile(ConfigRecordPath(platform::ApplicationHome(), kProxyRecordFile),
                                record)
        .ok();
}
