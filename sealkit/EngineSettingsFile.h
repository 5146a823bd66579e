#pragma once
// Deployment values shared with the engine, read from its settings file
// <home>/jre/engine.properties (Java properties). The home is the one the
// engine session uses: initializecrypto's, else the host program's folder.
// A missing file or key gives the default.

#include <string>
#include <string_view>

namespace sealkit {

inline constexpr const char* kEngineSettingsFile = "jre/engine.properties";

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

// The value of key in the properties text, or defaultValue. Follows the
// Java rules that matter for these values: "#" and "!" comment lines, "="
// or ":" (or a blank) after the key, blanks around the separator, and the
// backslash escapes (\t \n \r \f \\ \uXXXX; others stand for the character).
std::string PropertyValue(std::string_view properties, std::string_view key,
                          std::string_view defaultValue);

// The value from the settings file below the current application home.
std::string EngineSetting(std::string_view key, std::string_view defaultValue);

} // namespace sealkit
