#pragma once
// What the configuration dialog is opened with.

#include <string>

struct ConfigurationRequest {
    std::string settingsFile;
    std::string languageFolder;
    bool invoiceToolPresent = false;
};
