#pragma once
// CDlgMessages (dialog 246, "Verificando firma ..."): the small window that
// tells which step of a verification runs while the main thread works. It
// shows itself at construction with its first text and is destroyed with the
// object; each SetMessage repaints it at once.

#include "app/language/CDialogLanguage.h"

#include <string>

namespace signing {

class CDlgMessages : public CDialogLanguage {
public:
    // Created over owner (may be null) with string `number`.
    CDlgMessages(ui::Dialog* owner, int number);
    ~CDlgMessages() override;

    // Replaces the text with string `number` of the interface language and paints.
    void SetMessage(int number);
    void Hide();

protected:
    void OnShowWindow(bool shown) override;
};

} // namespace signing
