#pragma once
// WindowAnimatedPublish (dialog 247, caption "Corvane"): a small modeless
// window with a busy animation (1142, playing from the start) and one
// centred line of text (1143) while a signed document is published. It is
// shown while the object lives; the owner stays usable underneath.

#include "app/language/CDialogLanguage.h"

#include <string>

namespace signing {

class WindowAnimatedPublish : public CDialogLanguage {
public:
    WindowAnimatedPublish();
    ~WindowAnimatedPublish() override;

    // Creates and shows the window (owned by owner) with text in 1143.
    bool Open(ui::Dialog* owner, const std::string& text);
    void Close();

protected:
    void OnInitDialog() override;
};

} // namespace signing
