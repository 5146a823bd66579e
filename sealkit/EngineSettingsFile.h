#pragma once
// The deployment values sealkit reads from the settings file it shares with
// the engine (platform/EngineSettings.h): names and defaults. The home is the
// one the engine session uses: initializecrypto's, else the host program's
// folder. A missing file or key gives the default.

#include "platform/EngineSettings.h"

#include <string>
#include <string_view>

namespace sealkit {

// The password of the engine's built-in signing key.
inline constexpr const char* kKeyBuiltinKeyPassword = "builtinkey.password";
inline constexpr const char* kDefaultBuiltinKeyPassword = "57905790";
// The two fixed parts of the unlock key of a certification request; they
// must match the producer of request files and the engine.
inline constexpr const char* kKeyUnlockPrefix = "enrollment.unlock.prefix";
inline constexpr const char* kDefaultUnlockPrefix = "KVL1";
inline constexpr const char* kKeyUnlockSeparator = "enrollment.unlock.separator";
inline constexpr const char* kDefaultUnlockSeparator = "#KVL#";
// The password of a provisional key until its request went out.
inline constexpr const char* kKeyProvisionalPassword = "enrollment.provisional.password";
inline constexpr const char* kDefaultProvisionalPassword = "7095";

// The value of key in the properties text as java.util.Properties reads
// it, or defaultValue.
std::string PropertyValue(std::string_view properties, std::string_view key,
                          std::string_view defaultValue);

using platform::EngineSetting;

} // namespace sealkit
