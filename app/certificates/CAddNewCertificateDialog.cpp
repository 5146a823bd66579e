/*
 * Each showing fills the dialog from the caller's caption, explanation and holder, then clears and
 * focuses the password box. OK copies the typed password before ending.
 */
#include "app/certificates/CAddNewCertificateDialog.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"

CAddNewCertificateDialog::CAddNewCertificateDialog()
    : CDialogLanguage(ids::IDD_ADD_NEW_CERTIFICATE) {}

// Reads the untranslated text the dialog template gives the explanation control. It returns empty
// when no item has that id.
std::string CAddNewCertificateDialog::TemplateExplanation() const {
    for (const ui::ControlTemplate& item : Template().items)
        if (item.id == ids::IDC_ACCEPT_EXPLANATION)
            return item.text;
    return {};
}

void CAddNewCertificateDialog::OnShowWindow(bool shown) {
    // The base translates the texts first; the caller's values then overwrite them.
    CDialogLanguage::OnShowWindow(shown);
    if (!shown)
        return;
    if (!m_caption.empty())
        SetCaption(m_caption);
    SetText(ids::IDC_ACCEPT_EXPLANATION,
            m_explanation.empty() ? LangStringOr(ids::IDC_ACCEPT_EXPLANATION, TemplateExplanation())
                                  : m_explanation);
    SetText(ids::IDC_ACCEPT_GIVEN, m_holder.givenName);
    SetText(ids::IDC_ACCEPT_SURNAME, m_holder.surname);
    SetText(ids::IDC_ACCEPT_ID, m_holder.identifier);
    SetText(ids::IDC_ACCEPT_ORGANISATION, m_holder.organisation);
    // The dialog is reused, so a previous password must not reappear.
    SetText(ids::IDC_ACCEPT_PASSWORD, "");
    SetFocus(ids::IDC_ACCEPT_PASSWORD);
}

void CAddNewCertificateDialog::OnOK() {
    m_password = Text(ids::IDC_ACCEPT_PASSWORD);
    EndDialog(ui::kIdOk);
}
