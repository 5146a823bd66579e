/*
 * Rounded integer scaling and the conversion of template rectangles from dialog units to pixels.
 */
#include "ui/Geometry.h"

#include <cstdint>

namespace ui {

int MulDivRound(int value, int numerator, int denominator) {
    if (denominator == 0)
        return -1;
    // The 64-bit product cannot overflow; 7 * 6 / 4 = 10.5 rounds to 11, and -7 * 6 / 4 to -11. A
    // zero denominator gives -1.
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    const std::int64_t half = (denominator > 0 ? denominator : -denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = (product < 0 ? -product : product) + half;
    const std::int64_t quotient = magnitude / (denominator > 0 ? denominator : -denominator);
    return static_cast<int>(negative ? -quotient : quotient);
}

Rect DialogUnitsToPixels(const Rect& units, BaseUnits base) {
    // With the default base 6 by 13, {10, 8, 40, 16} becomes {15, 13, 60, 26}.
    return Rect{MulDivRound(units.x, base.cx, 4), MulDivRound(units.y, base.cy, 8),
                MulDivRound(units.width, base.cx, 4), MulDivRound(units.height, base.cy, 8)};
}

} // namespace ui
