#pragma once
// The state of one control of a dialog, as the model keeps it. Backends draw
// this state and report what the user changes; workflow code reads and
// changes it through Dialog.

#include "ui/Color.h"
#include "ui/ControlTemplate.h"
#include "ui/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct ListItem {
    std::string text;
    std::uint64_t data = 0;     // the caller's item data
    std::optional<Color> color; // text colour; none = the system's
    // What assistive technology reads besides the text (for example the
    // state a colour shows); empty = nothing.
    std::string description;
};

struct Control {
    ControlTemplate tmpl; // what the template said (number, kind, rect, style)
    std::string text;
    bool checked = false;
    bool enabled = true;
    bool visible = true;
    std::vector<ListItem> items; // list and combo entries, tab texts
    int selection = -1;          // selected item or tab, -1 = none
    int rangeMin = 0;            // progress bar
    int rangeMax = 100;
    int position = 0;
    Image image;                          // bitmap
    std::string location;                 // browser: the file shown
    bool playing = false;                 // animation
    std::optional<Color> textColor;       // colour texts (labels); none = the system's
    std::optional<Color> backgroundColor; // none = the dialog's

    int id() const { return tmpl.id; }
    ControlKind kind() const { return tmpl.kind; }
};

// What changed in a control, so a backend redraws only that.
enum class Change {
    Text,
    Check,
    Enabled,
    Visible,
    Items,
    Selection,
    Progress,
    Image,
    Location,
    Animation,
    Colors,
};

} // namespace ui
