/*
 * Looks up one key in a java.util.Properties text; a text that cannot be parsed gives the default,
 * just as a missing key does.
 */
#include "sealkit/EngineSettingsFile.h"

#include "platform/JavaProperties.h"

namespace sealkit {

std::string PropertyValue(std::string_view properties, std::string_view key,
                          std::string_view defaultValue) {
    auto parsed = platform::JavaProperties::Parse(properties);
    return parsed ? parsed->Get(key, defaultValue) : std::string(defaultValue);
}

} // namespace sealkit
