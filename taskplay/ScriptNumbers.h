#pragma once
// Number conversions of the script language. An integer is an optional
// sign followed by decimal digits only, within 32 bits; anything else
// (blanks, fractions, an empty text) is not an integer.

#include <cstdint>
#include <optional>
#include <string_view>

namespace taskplay {

std::optional<int32_t> ParseScriptInteger(std::string_view text);

} // namespace taskplay
