#pragma once
// Style flags of a template control, and their names in the resource text
// format. A digits-only edit takes its length limit from the control's
// maxLength (0 = no limit), which any edit may have.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

enum class Style : std::uint32_t {
    None = 0,
    Hidden = 1u << 0,
    Disabled = 1u << 1,
    DefaultButton = 1u << 2, // the button Enter presses
    Password = 1u << 3,      // edit shows hidden characters
    ReadOnly = 1u << 4,
    MultiLine = 1u << 5,
    Digits = 1u << 6,     // edit accepts digits only
    OwnerDrawn = 1u << 7, // list draws its items in their colours
    TabStop = 1u << 8,
    Group = 1u << 9,   // starts a new radio group
    Sorted = 1u << 10, // list keeps its items sorted by text
};

constexpr Style operator|(Style a, Style b) {
    return static_cast<Style>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr Style operator&(Style a, Style b) {
    return static_cast<Style>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr Style& operator|=(Style& a, Style b) {
    return a = a | b;
}
constexpr bool Has(Style set, Style flag) {
    return (set & flag) != Style::None;
}

std::optional<Style> StyleFromName(std::string_view name);
// Names of the flags set, blank-separated, in a fixed order.
std::string StyleNames(Style style);

} // namespace ui
