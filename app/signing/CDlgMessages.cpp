/*
 * Shows a modeless window whose text is replaced as a verification advances. Every later call
 * checks IsCreated, so after a failed creation all of them do nothing and the destructor destroys
 * nothing.
 */
#include "app/signing/CDlgMessages.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"

namespace signing {

CDlgMessages::CDlgMessages(ui::Dialog* owner, int number)
    : CDialogLanguage(ids::IDD_VERIFY_MESSAGES) {
    // If creation fails, the constructor stops here: no animation, no text, and the window is
    // never shown.
    if (!CreateModeless(owner).ok())
        return;
    PlayAnimation(ids::IDC_VERIFY_BUSY, true);
    SetText(ids::IDC_VERIFY_TEXT, LangString(number));
    ShowWindow(true);
    // Painted at once so the first text appears without waiting for queued paint messages.
    Repaint();
}

CDlgMessages::~CDlgMessages() {
    if (IsCreated())
        Destroy();
}

void CDlgMessages::SetMessage(int number) {
    if (!IsCreated())
        return;
    SetText(ids::IDC_VERIFY_TEXT, LangString(number));
    Repaint();
}

void CDlgMessages::Hide() {
    if (IsCreated())
        ShowWindow(false);
}

void CDlgMessages::OnShowWindow(bool shown) {
    // String 246 is the wizard's "Finalizar": the caption keeps its own text.
    const std::string caption = Caption();
    CDialogLanguage::OnShowWindow(shown);
    SetCaption(caption);
}

} // namespace signing
