/*
 * Each time the dialog opens, the choice resets to Verify and its radio is checked. On OK only the
 * add-signature radio is read, so any other state counts as Verify.
 */
#include "app/mainwindow/CActionsDlg.h"

#include "app/language/CorvaneIds.h"

CActionsDlg::CActionsDlg() : CDialogLanguage(ids::IDD_ACTIONS) {}

void CActionsDlg::OnInitDialog() {
    m_choice = Action::Verify;
    CheckRadio(ids::IDC_ACTION_VERIFY);
}

void CActionsDlg::OnOK() {
    m_choice = IsChecked(ids::IDC_ACTION_ADD_SIGNATURE) ? Action::AddSignature : Action::Verify;
    CDialogLanguage::OnOK();
}
