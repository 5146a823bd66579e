/*
 * Maps each control kind to its resource-text name and back, using one table that both lookups
 * search linearly, and tells which kinds keep items.
 */
#include "ui/ControlKind.h"

#include <array>
#include <utility>

namespace ui {

namespace {

constexpr std::array<std::pair<ControlKind, std::string_view>, 14> kNames{{
    {ControlKind::Button, "button"},
    {ControlKind::CheckBox, "checkbox"},
    {ControlKind::Radio, "radio"},
    {ControlKind::GroupBox, "group"},
    {ControlKind::Label, "label"},
    {ControlKind::Edit, "edit"},
    {ControlKind::ListBox, "list"},
    {ControlKind::ComboBox, "combo"},
    {ControlKind::Tab, "tab"},
    {ControlKind::Progress, "progress"},
    {ControlKind::Bitmap, "bitmap"},
    {ControlKind::Browser, "browser"},
    {ControlKind::Animation, "animation"},
    {ControlKind::Frame, "frame"},
}};

} // namespace

std::string_view KindName(ControlKind kind) {
    for (const auto& [k, name] : kNames)
        if (k == kind)
            return name;
    // A kind absent from the table yields "?" rather than an empty name.
    return "?";
}

std::optional<ControlKind> KindFromName(std::string_view name) {
    for (const auto& [k, n] : kNames)
        if (n == name)
            return k;
    // Names must match exactly, case included, so "Button" finds nothing.
    return std::nullopt;
}

// Only list, combo and tab keep items, so item calls on other kinds return -1 or do nothing.
bool HasItems(ControlKind kind) {
    return kind == ControlKind::ListBox || kind == ControlKind::ComboBox ||
           kind == ControlKind::Tab;
}

} // namespace ui
