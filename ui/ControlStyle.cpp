/*
 * Translates style flags to and from their resource-text names through one table, whose order
 * fixes the order in which StyleNames writes them.
 */
#include "ui/ControlStyle.h"

#include <array>
#include <utility>

namespace ui {

namespace {

constexpr std::array<std::pair<Style, std::string_view>, 11> kNames{{
    {Style::Hidden, "hidden"},
    {Style::Disabled, "disabled"},
    {Style::DefaultButton, "default"},
    {Style::Password, "password"},
    {Style::ReadOnly, "readonly"},
    {Style::MultiLine, "multiline"},
    {Style::Digits, "digits"},
    {Style::OwnerDrawn, "ownerdraw"},
    {Style::TabStop, "tabstop"},
    {Style::Group, "group"},
    {Style::Sorted, "sorted"},
}};

} // namespace

std::optional<Style> StyleFromName(std::string_view name) {
    for (const auto& [flag, n] : kNames)
        if (n == name)
            return flag;
    return std::nullopt;
}

// Flags that have no table entry are dropped. For Hidden|TabStop the result is "hidden tabstop",
// and Style::None gives an empty string.
std::string StyleNames(Style style) {
    std::string out;
    for (const auto& [flag, name] : kNames) {
        if (!Has(style, flag))
            continue;
        if (!out.empty())
            out += ' ';
        out += name;
    }
    return out;
}

} // namespace ui
