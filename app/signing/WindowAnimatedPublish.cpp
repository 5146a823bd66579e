#include "app/signing/WindowAnimatedPublish.h"

#include "app/language/CorvaneIds.h"

namespace signing {

WindowAnimatedPublish::WindowAnimatedPublish() : CDialogLanguage(ids::IDD_UPDATE_PROGRESS) {}

WindowAnimatedPublish::~WindowAnimatedPublish() {
    Close();
}

// The system's animation has no counterpart here: the animation control
// plays the toolkit's own busy indicator, endlessly.
void WindowAnimatedPublish::OnInitDialog() {
    PlayAnimation(ids::IDC_UPDATE_PROGRESS_ANIMATION, true);
}

bool WindowAnimatedPublish::Open(ui::Dialog* owner, const std::string& text) {
    if (!CreateModeless(owner).ok())
        return false;
    SetText(ids::IDC_UPDATE_PROGRESS_TEXT, text);
    ShowWindow(true);
    Repaint();
    return true;
}

void WindowAnimatedPublish::Close() {
    if (!IsCreated())
        return;
    ShowWindow(false);
    Destroy();
}

} // namespace signing
