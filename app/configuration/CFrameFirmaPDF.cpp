/*
 * Radio page for the PDF action. Each click stores 0, 1 or 2, and SetAction checks the matching
 * radio, the plain one for any value other than 1 or 2, while Action returns the value as given.
 */
#include "app/configuration/CFrameFirmaPDF.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"

CFrameFirmaPDF::CFrameFirmaPDF() : CDialogLanguage(ids::IDD_PDF_PAGE) {
    On(ids::IDC_PDF_PLAIN, ui::Notify::Click, [this] { m_action = 0; });
    On(ids::IDC_PDF_QUALIFIED, ui::Notify::Click, [this] { m_action = 1; });
    On(ids::IDC_PDF_ASK, ui::Notify::Click, [this] { m_action = 2; });
}

void CFrameFirmaPDF::OnInitDialog() {
    SetText(ids::IDC_PDF_NOTICE, LangData(ids::IDR_PDF_NOTICE));
}

void CFrameFirmaPDF::SetAction(int action) {
    m_action = action;
    CheckRadio(action == 1   ? ids::IDC_PDF_QUALIFIED
               : action == 2 ? ids::IDC_PDF_ASK
                             : ids::IDC_PDF_PLAIN);
}
