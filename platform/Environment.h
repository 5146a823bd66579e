#pragma once
// Environment variables of the process.

#include "platform/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The variable's value, or none when it is not set.
std::optional<std::string> ReadEnvironment(std::string_view name);
// The value when it is set and not empty, else none.
std::optional<std::string> ReadEnvironmentNonEmpty(std::string_view name);

// Sets the variable; no value removes it. A name that is empty or holds
// "=" or a zero is refused (EINVAL).
Result<void> WriteEnvironment(std::string_view name, std::optional<std::string_view> value);

} // namespace platform
