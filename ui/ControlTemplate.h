#pragma once
// One item of a dialog template: the control's number, kind, text,
// rectangle (dialog units, or pixels in a pixel template), style, and for
// bitmaps the number of the bitmap resource it shows.

#include "ui/ControlKind.h"
#include "ui/ControlStyle.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <string>

namespace ui {

struct ControlTemplate {
    int id = 0;       // -1 for labels nobody addresses; several items may share it
    std::string name; // the constant code uses for id ("IDC_..."), empty when unnamed
    ControlKind kind = ControlKind::Label;
    std::string text;
    Rect rect;
    Style style = Style::None;
    int maxLength = 0; // edits: most characters accepted, 0 = no limit
    int maxBytes = 0;  // edits: most UTF-8 bytes accepted (a fixed-size field), 0 = no limit
    int imageId = 0;   // bitmaps: number of the bitmap resource, 0 = none
    Image image;       // bitmaps: the picture, bound by ResourceSet::Dialog

    bool Is(Style flag) const { return Has(style, flag); }
};

} // namespace ui
