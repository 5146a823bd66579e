/*
 * Parses script integers with std::from_chars, which accepts a leading "-" but not "+", so a "+"
 * is removed by hand.
 */
#include "taskplay/ScriptNumbers.h"

#include <charconv>

namespace taskplay {

std::optional<int32_t> ParseScriptInteger(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this check, "+-5" would parse as -5.
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used, so "12a" fails, and out-of-range values fail through the error
    // code.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace taskplay
