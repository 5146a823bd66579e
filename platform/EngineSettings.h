#pragma once
// The deployment settings the C++ code shares with the engine:
// <home>/jre/engine.properties below the current application home (the
// host's folder, or the home sealkit's initializecrypto set). Read with
// JavaProperties, as the engine reads it. A missing file or key, or a file
// the engine would refuse, gives the default.

#include <string>
#include <string_view>

namespace platform {

inline constexpr const char* kEngineSettingsFile = "jre/engine.properties";

// <home>/jre/engine.properties; empty without a home.
std::string EngineSettingsPath();

std::string EngineSetting(std::string_view key, std::string_view defaultValue);

} // namespace platform
