#pragma once
// An RGB colour, as list items and colour texts carry it.

#include <cstdint>

namespace ui {

struct Color {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Color&) const = default;

    // The packed form the window system uses as item data: 0x00BBGGRR.
    std::uint32_t Packed() const {
        return static_cast<std::uint32_t>(red) | (static_cast<std::uint32_t>(green) << 8) |
               (static_cast<std::uint32_t>(blue) << 16);
    }
    static Color FromPacked(std::uint32_t value) {
        return Color{static_cast<std::uint8_t>(value & 0xFF),
                     static_cast<std::uint8_t>((value >> 8) & 0xFF),
                     static_cast<std::uint8_t>((value >> 16) & 0xFF)};
    }
};

} // namespace ui
