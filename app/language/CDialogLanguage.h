#pragma once
// CDialogLanguage: the base of nearly every dialog and page of the
// application. It keeps the number of its dialog resource and, each time
// the window is shown or hidden, applies the interface language to its
// caption and controls (TranslateDialog), so a text the program put into a
// control at run time is replaced on the next showing when a string of that
// control's number exists.
//
// The template comes from the program's resources (ProgramResources.h); a
// number without a template gives an empty dialog of that number. A derived
// class that handles showing itself overrides OnShowWindow and calls
// CDialogLanguage::OnShowWindow first.

#include "ui/Dialog.h"

// TranslateDialog (below) for a dialog that cannot derive from
// CDialogLanguage, such as a wizard frame (ui::Wizard).
void TranslateDialogTexts(ui::Dialog& dialog, int dialogNumber);

class CDialogLanguage : public ui::Dialog {
public:
    explicit CDialogLanguage(int dialogNumber);

    int DialogNumber() const { return m_dialogNumber; }

    // Caption := LangStringOr(dialog number, current caption); then, walking
    // the items of the program's template of that number in order, every
    // control of this dialog with that number and a non-empty text gets
    // LangStringOr(control number, current text). No template: nothing.
    void TranslateDialog(int dialogNumber);

protected:
    void OnShowWindow(bool shown) override;

private:
    int m_dialogNumber;
};
