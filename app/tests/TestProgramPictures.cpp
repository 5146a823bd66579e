// The program's pictures: rendered from their SVG sources by the build and
// carried in the program's own resources under their numbers.

#include "app/language/ProgramResources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct PngSize {
    std::uint32_t width = 0, height = 0;
};

std::uint32_t BigEndian32(const std::string& bytes, size_t at) {
    std::uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The size in a PNG's header chunk; zero when the bytes are no PNG.
PngSize SizeOfPng(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return {};
    return {BigEndian32(bytes, 16), BigEndian32(bytes, 20)};
}

// Sizes are the room a picture takes on a 1x screen; bitmaps carry twice
// as many pixels (scale 2) to stay sharp on 2x screens.
TEST(ProgramPictures, EveryPictureIsAPngOfItsSizeInsideTheProgram) {
    struct Case {
        bool icon;
        int number;
        std::uint32_t width, height;
    } cases[] = {
        {true, 133, 256, 256}, {false, 163, 164, 314}, {false, 161, 12, 12}, {false, 162, 12, 12},
        {false, 207, 16, 16},  {false, 208, 16, 16},   {false, 209, 16, 16}, {false, 241, 540, 75},
        {false, 242, 140, 40}, {false, 245, 480, 300},
    };
    const ui::ResourceSet& program = ProgramResources();
    for (const Case& c : cases) {
        SCOPED_TRACE((c.icon ? "icon " : "bitmap ") + std::to_string(c.number));
        const ui::Image* image = c.icon ? program.Icon(c.number) : program.Bitmap(c.number);
        ASSERT_NE(image, nullptr);
        // Bytes, not a path into the build folder: the program carries them.
        ASSERT_TRUE(image->bytes);
        EXPECT_TRUE(image->path.empty());
        const int scale = c.icon ? 1 : 2;
        EXPECT_EQ(image->scale, scale);
        const PngSize size = SizeOfPng(*image->bytes);
        EXPECT_EQ(size.width, c.width * scale);
        EXPECT_EQ(size.height, c.height * scale);
    }
    EXPECT_EQ(program.Bitmap(133), nullptr) << "the icon is no bitmap";
}

} // namespace
