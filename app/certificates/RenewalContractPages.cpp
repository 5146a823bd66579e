/*
 * Wizard pages of the renewal contract: the begin, resume and end pages set their own texts again
 * each time they are shown, after the base class's handling. The payment page records the way of
 * payment from two clicks and moves the focus along the bank edits as each fills. It copies the
 * edits into payment only when Read is called.
 */
#include "app/certificates/RenewalContractPages.h"

#include "app/certificates/PageTexts.h"
#include "app/language/CorvaneIds.h"

namespace {

// The texts' own string numbers (PageTexts.h).

} // namespace

WizardDlgRenovacionCertificado_FrameBegin::WizardDlgRenovacionCertificado_FrameBegin()
    : CDialogLanguage(ids::IDD_CONTRACT_BEGIN) {}

// Kept as well as set, so that OnShowWindow can set the same text again each time the page is
// shown.
void WizardDlgRenovacionCertificado_FrameBegin::SetExpiryText(std::string text) {
    m_expiry = std::move(text);
    SetText(ids::IDC_CONTRACT_EXPIRY, m_expiry);
}

void WizardDlgRenovacionCertificado_FrameBegin::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    if (!shown)
        return;
    SetText(ids::IDC_CONTRACT_EXPIRY, m_expiry);
    ApplyOwnText(*this, ids::IDC_CONTRACT_TEXT, ids::IDS_CONTRACT_WELCOME);
    ApplyOwnText(*this, ids::IDC_CONTRACT_ACCEPT, ids::IDS_CONTRACT_DECLINE);
    ApplyOwnText(*this, ids::IDC_CONTRACT_NOTE, ids::IDS_CONTRACT_NOTE);
}

void WizardDlgRenovacionCertificado_FrameResume::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    if (shown)
        ApplyOwnText(*this, ids::IDC_CONTRACT_ACCEPT, ids::IDS_CONTRACT_ACCEPT);
}

void WizardDlgRenovacionCertificado_FrameEndOK::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    if (shown)
        ApplyOwnText(*this, ids::IDC_END_TEXT, ids::IDS_CONTRACT_DONE);
}

WizardDlgRenovacionCertificado_FrameInfoContrato::WizardDlgRenovacionCertificado_FrameInfoContrato()
    : CDialogLanguage(ids::IDD_CONTRACT_PAYMENT) {
    // A click sets only the way; the other payment fields wait for Read.
    On(ids::IDC_PAYMENT_BANK, ui::Notify::Click, [this] { payment.way = RenewalPayment::Bank; });
    On(ids::IDC_PAYMENT_PREPAID, ui::Notify::Click,
       [this] { payment.way = RenewalPayment::Prepaid; });
    MoveOnWhenFull(ids::IDC_PAYMENT_BANK_CODE, ids::IDC_PAYMENT_BRANCH);
    MoveOnWhenFull(ids::IDC_PAYMENT_BRANCH, ids::IDC_PAYMENT_DC);
    MoveOnWhenFull(ids::IDC_PAYMENT_DC, ids::IDC_PAYMENT_ACCOUNT);
    MoveOnWhenFull(ids::IDC_PAYMENT_ACCOUNT, ids::IDC_PET_USER);
}

void WizardDlgRenovacionCertificado_FrameInfoContrato::MoveOnWhenFull(int id, int next) {
    // A template maxLength of 0 or less never moves the focus. With a maxLength of 4, the fourth
    // character typed sends the focus to next. The length is counted in bytes of the text.
    On(id, ui::Notify::EditChange, [this, id, next] {
        const ui::Control* edit = Find(id);
        if (edit != nullptr && edit->tmpl.maxLength > 0 &&
            Text(id).size() >= static_cast<std::size_t>(edit->tmpl.maxLength))
            SetFocus(next);
    });
}

// The way is not read here; it keeps what the clicks set. The fields of the way not chosen are
// copied as well.
void WizardDlgRenovacionCertificado_FrameInfoContrato::Read() {
    payment.bank = Text(ids::IDC_PAYMENT_BANK_CODE);
    payment.branch = Text(ids::IDC_PAYMENT_BRANCH);
    payment.checkDigits = Text(ids::IDC_PAYMENT_DC);
    payment.account = Text(ids::IDC_PAYMENT_ACCOUNT);
    payment.holder = Text(ids::IDC_PET_USER);
    payment.prepaidCode = Text(ids::IDC_PAYMENT_PREPAID_CODE);
    payment.automatic = IsChecked(ids::IDC_PAYMENT_AUTOMATIC);
}
