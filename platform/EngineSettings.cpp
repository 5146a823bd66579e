/*
 * Locates the engine settings file below the application home and reads one key from it; no home,
 * no file or no key gives the default.
 */
#include "platform/EngineSettings.h"

#include "platform/ApplicationHome.h"
#include "platform/JavaProperties.h"

namespace platform {

std::string EngineSettingsPath() {
    const std::string home = ApplicationHome();
    return home.empty() ? std::string() : home + "/" + kEngineSettingsFile;
}

std::string EngineSetting(std::string_view key, std::string_view defaultValue) {
    const std::string path = EngineSettingsPath();
    if (path.empty())
        return std::string(defaultValue);
    return JavaProperties::Load(path).Get(key, defaultValue);
}

} // namespace platform
