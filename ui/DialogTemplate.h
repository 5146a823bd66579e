#pragma once
// A dialog template: number, caption, size, font and the controls in the
// order they were written. That order is the tab order and the order in
// which translation walks the items.

#include "ui/ControlTemplate.h"

#include <string>
#include <vector>

namespace ui {

enum class Units {
    Dialog, // rectangles in dialog units of the template's font
    Pixels, // rectangles in pixels (forms laid out by hand)
};

struct DialogTemplate {
    int id = 0;
    std::string name; // the constant code uses for id ("IDD_..."), empty when unnamed
    std::string caption;
    int width = 0;
    int height = 0;
    std::string fontName = "DejaVu Sans";
    int fontPoints = 8;
    Units units = Units::Dialog;
    std::vector<ControlTemplate> items;
    // A stand-in for a template the resources lack (ResourceSet::
    // RequireDialog): a dialog made from it fails to create its window
    // instead of showing an empty one.
    bool missing = false;

    // The first item with that number, or nullptr.
    const ControlTemplate* Find(int controlId) const;
};

} // namespace ui
