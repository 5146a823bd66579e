#pragma once
// The small binary settings records of the home's jre folder (proxy.cfg;
// the mail records follow the same rule): the path is the home followed by
// "/jre/" and the file name. When the home cannot be determined, message 266
// "No se encuentra el archivo de configuracion" (interface language) is
// shown in a plain message box and the path /jre/<name> is used.

#include "app/settings/ProxyRecord.h"

#include <string>

std::string ConfigRecordPath(const std::string& home, const std::string& fileName);

// proxy.cfg of the running program's home.
ProxyRecord ReadProxySettings();
bool WriteProxySettings(const ProxyRecord& record);
