/*
 * Builds program dialogs from the program's resource templates and reapplies the interface
 * language whenever a window is shown or hidden. The constructor fetches the template by number
 * and keeps it. OnShowWindow runs the base handling first, then TranslateDialog with the stored
 * number. The work is done in TranslateDialogTexts, so dialogs outside this class can share it.
 */
#include "app/language/CDialogLanguage.h"

#include "app/language/LanguageLookup.h"
#include "app/language/ProgramResources.h"

namespace {

ui::DialogTemplate ProgramTemplate(int dialogNumber) {
    return ProgramResources().RequireDialog(dialogNumber);
}

} // namespace

CDialogLanguage::CDialogLanguage(int dialogNumber)
    : ui::Dialog(ProgramTemplate(dialogNumber)), m_dialogNumber(dialogNumber) {}

void TranslateDialogTexts(ui::Dialog& dialog, int dialogNumber) {
    const ui::DialogTemplate* tmpl = ProgramResources().FindDialog(dialogNumber);
    if (!tmpl)
        return;
    dialog.SetCaption(LangStringOr(dialogNumber, dialog.Caption()));
    // A control is only translated if the dialog has it and its current text is non-empty. SetText
    // is skipped when the lookup gives back the same text.
    for (const ui::ControlTemplate& item : tmpl->items) {
        if (!dialog.HasControl(item.id))
            continue;
        const std::string current = dialog.Text(item.id);
        if (current.empty())
            continue;
        std::string translated = LangStringOr(item.id, current);
        if (translated != current)
            dialog.SetText(item.id, std::move(translated));
    }
}

void CDialogLanguage::TranslateDialog(int dialogNumber) {
    TranslateDialogTexts(*this, dialogNumber);
}

void CDialogLanguage::OnShowWindow(bool shown) {
    ui::Dialog::OnShowWindow(shown);
    TranslateDialog(m_dialogNumber);
}
