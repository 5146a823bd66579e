#pragma once
// Rectangles and the dialog-unit conversion. Templates give rectangles in
// dialog units: a horizontal unit is a quarter of the dialog font's average
// character width, a vertical unit an eighth of its height. Forms built in
// pixels (the VCL-style windows) skip the conversion.

namespace ui {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Rect&) const = default;
};

struct Size {
    int width = 0;
    int height = 0;

    bool operator==(const Size&) const = default;
};

// Average character width and height of a dialog font, in pixels.
struct BaseUnits {
    int cx = 6;
    int cy = 13;
};

// Rounds as the window system's MulDiv does: to the nearest, halves away from zero.
int MulDivRound(int value, int numerator, int denominator);

Rect DialogUnitsToPixels(const Rect& units, BaseUnits base);

} // namespace ui
