#pragma once
// SPLASH: the picture shown while the program starts (bitmap 245): a
// top-level window without a frame of its own, exactly the picture's size.
// Create makes it hidden; Show shows it and paints it at once; Hide hides
// it; the destructor destroys it. Without a picture nothing is shown.
//
// The owner handle of the registry value MainWndHwnd has no meaning for
// another process's windows here; it is kept and, as on Windows, does not
// change where the splash stands.

#include "ui/Dialog.h"
#include "ui/Geometry.h"
#include "ui/Image.h"

#include <memory>
#include <optional>

class SPLASH {
public:
    virtual ~SPLASH();

    void Create(long ownerHandle, const ui::Image& picture);
    void Show();
    void Hide();
    // Destroys the window now (the program does so before its window
    // system goes, which happens before the application object ends).
    void Destroy();

    bool Shown() const { return m_shown; }
    long OwnerHandle() const { return m_owner; }
    const ui::Dialog* Window() const { return m_window.get(); }

private:
    bool m_shown = false;
    long m_owner = 0;
    std::unique_ptr<ui::Dialog> m_window;
};

// The room a PNG picture takes: its pixel size (its IHDR) over its scale;
// nothing for anything else.
std::optional<ui::Size> PictureSize(const ui::Image& picture);
