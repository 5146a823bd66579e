/*
 * Focuses the password edit on each activation and keeps the typed text when OK is pressed.
 */
#include "app/certificates/CPasswordForCertificate.h"

#include "app/language/CorvaneIds.h"

CPasswordForCertificate::CPasswordForCertificate()
    : CDialogLanguage(ids::IDD_CERTIFICATE_PASSWORD) {}

void CPasswordForCertificate::OnActivate() {
    SetFocus(ids::IDC_CERT_PASSWORD_EDIT);
    BringToForeground();
}

void CPasswordForCertificate::OnOK() {
    m_password = Text(ids::IDC_CERT_PASSWORD_EDIT);
    EndDialog(ui::kIdOk);
}
