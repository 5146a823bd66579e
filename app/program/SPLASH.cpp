/*
 * Sizes a PNG splash picture from its header and manages the splash dialog's life. PictureSize
 * reads the picture's first 24 bytes, from memory or from its file, to get the pixel size. Create
 * builds a hidden dialog of that size holding one bitmap, Show creates and paints it on first use,
 * and Hide and Destroy undo that.
 */
#include "app/program/SPLASH.h"

#include "platform/AtomicFile.h"
#include "ui/DialogBuilder.h"

namespace {

constexpr int kPictureControl = 245;

// Reads four bytes as one unsigned number, most significant first: the bytes 0, 0, 1, 44 give 256
// + 44 = 300.
unsigned BigEndian32(const std::string& bytes, size_t at) {
    return (static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 3]));
}

} // namespace

std::optional<ui::Size> PictureSize(const ui::Image& picture) {
    std::string bytes;
    if (picture.bytes)
        bytes = picture.bytes->substr(0, 24);
    else if (!picture.path.empty())
        if (auto file = platform::ReadWholeFile(picture.path))
            bytes = file->substr(0, 24);
    // Needs the eight-byte PNG signature and the chunk type IHDR at offset 12; the width and
    // height follow at offsets 16 and 20.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return std::nullopt;
    const unsigned width = BigEndian32(bytes, 16);
    const unsigned height = BigEndian32(bytes, 20);
    if (width == 0 || height == 0 || width > 10000 || height > 10000)
        return std::nullopt;
    // A picture drawn for sharp screens takes 1/scale of its pixels.
    const unsigned scale = picture.scale > 1 ? static_cast<unsigned>(picture.scale) : 1;
    // Integer division: a 301-pixel width at scale 2 takes 150.
    return ui::Size{static_cast<int>(width / scale), static_cast<int>(height / scale)};
}

SPLASH::~SPLASH() {
    Destroy();
}

void SPLASH::Destroy() {
    if (m_window && m_window->IsCreated())
        m_window->Destroy();
    m_window.reset();
    m_shown = false;
}

void SPLASH::Create(long ownerHandle, const ui::Image& picture) {
    m_owner = ownerHandle;
    // The owner is kept even when there is no picture.
    m_shown = false;
    const auto size = PictureSize(picture);
    if (!size)
        return;
    ui::DialogTemplate tmpl = ui::DialogBuilder(0, "", size->width, size->height)
                                  .InPixels()
                                  .Bitmap(kPictureControl, 0, {0, 0, size->width, size->height})
                                  .Build();
    tmpl.items[0].image = picture;
    m_window = std::make_unique<ui::Dialog>(std::move(tmpl));
}

void SPLASH::Show() {
    if (!m_window)
        return;
    if (!m_window->IsCreated() && !m_window->CreateModeless())
        return;
    m_window->ShowWindow(true);
    m_window->Repaint();
    m_shown = true;
}

void SPLASH::Hide() {
    if (m_window && m_window->IsCreated())
        m_window->ShowWindow(false);
    m_shown = false;
}
