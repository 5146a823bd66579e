/*
 * On OK the new password is checked against its confirmation before the store is asked. A refusal
 * keeps the dialog open; otherwise the store's answer ends it.
 */
#include "app/certificates/CDlgChangePassword.h"

#include "app/certificates/CheckNewPassword.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/services/CorvaneServices.h"
#include "app/services/LongOperation.h"
#include "ui/MessageBox.h"

CDlgChangePassword::CDlgChangePassword(
    CorvaneServices& services, bridge::Certificate::Chain::PrivateKeyCertificateChain* chain)
    : CDialogLanguage(ids::IDD_CHANGE_PASSWORD), m_services(services), m_chain(chain) {}

void CDlgChangePassword::OnOK() {
    const std::string current = Text(ids::IDC_CHANGE_CURRENT);
    const std::string fresh = Text(ids::IDC_CHANGE_NEW);
    const std::string confirmation = Text(ids::IDC_CHANGE_CONFIRM);
    // The check returns the id of the refusal message, or nothing when the password is accepted.
    if (auto refused = CheckNewPassword(fresh, confirmation, NewPasswordOrder::ChangePassword)) {
        ui::ShowMessageBox(this, LangString(*refused));
        return;
    }
    auto* store = m_services.storeService();
    // A missing store service counts as a failure without calling the engine. Every failure is
    // reported as a wrong current password.
    const int code = store == nullptr ? int(bridge::kOtherFailure) : RunLongOperation(this, [&] {
        return store->changePassword(m_chain, current, fresh);
    });
    if (code != bridge::kSuccess) {
        ui::ShowMessageBox(this, LangString(ids::IDS_WRONG_PASSWORD));
        EndDialog(ui::kIdCancel);
        return;
    }
    ui::ShowMessageBox(this, LangString(ids::IDS_PASSWORD_CHANGED));
    EndDialog(ui::kIdOk);
}
