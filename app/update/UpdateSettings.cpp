/*
 * Builds the update settings from engine settings and matches a certificate's key digest against
 * the pinned list.
 */
#include "app/update/UpdateSettings.h"

#include "platform/EngineSettings.h"

#include <algorithm>

bool UpdateSettings::TrustsKey(const std::string& sha256) const {
    return !sha256.empty() &&
           std::find(signerKeys.begin(), signerKeys.end(), sha256) != signerKeys.end();
}

// Blanks, tabs, commas and semicolons end a key, ':' is dropped and capitals are folded: "
// AB:cd,ef " gives "abcd" and "ef". Empty pieces are never kept.
std::vector<std::string> UpdateSettings::KeyList(std::string_view text) {
    std::vector<std::string> keys;
    std::string key;
    const auto keep = [&] {
        if (!key.empty())
            keys.push_back(std::move(key));
        key.clear();
    };
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == ',' || c == ';')
            keep();
        else if (c != ':')
            key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    keep();
    return keys;
}

UpdateSettings UpdateSettings::FromDeployment() {
    UpdateSettings settings{platform::EngineSetting(kKeyUpdateServer, kDefaultUpdateServer),
                            platform::EngineSetting(kKeyUpdateSigner, kDefaultUpdateSigner),
                            KeyList(platform::EngineSetting(kKeyUpdateSignerKeys, ""))};
    // Trailing slashes are removed so that Address, which appends a path beginning with '/', never
    // doubles the slash.
    while (!settings.server.empty() && settings.server.back() == '/')
        settings.server.pop_back();
    return settings;
}
