#pragma once
// The kinds of control a dialog template can hold, and their names in the
// resource text format.

#include <optional>
#include <string_view>

namespace ui {

enum class ControlKind {
    Button,    // push button
    CheckBox,  // check box that toggles itself when clicked
    Radio,     // radio button; clicking one unchecks the others of its group
    GroupBox,  // frame with a title
    Label,     // static text
    Edit,      // single- or multi-line edit
    ListBox,   // list of items, each with a text, item data and an optional colour
    ComboBox,  // drop-down list
    Tab,       // tab strip; the pages are child dialogs placed by their owner
    Progress,  // progress bar with a range and a position
    Bitmap,    // picture
    Browser,   // document viewer: navigate to a file, print
    Animation, // busy animation
    Frame,     // etched rectangle; also the placeholder that receives pages
};

std::string_view KindName(ControlKind kind);
std::optional<ControlKind> KindFromName(std::string_view name);

// Kinds whose items (texts with data) the model keeps.
bool HasItems(ControlKind kind);

} // namespace ui
