/*
 * Shows one borrowed chain and the actions on it. Classify decides by exact dynamic type whether
 * the chain is own (private-key or provisional) or other. Show renders the chain report into the
 * browser control and enables or shows each button from that kind and from the main certificate's
 * extensions. Every button handler casts the chain back to PrivateKeyCertificateChain and does
 * nothing when it is not one. Delete alone ends the dialog with ResultChainDeleted.
 */
#include "app/certificates/CCertificateDetails.h"

#include "app/certificates/CDlgChangePassword.h"
#include "app/certificates/CPasswordForCertificate.h"
#include "app/certificates/CWizardDlgExp.h"
#include "app/certificates/ChainReport.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/services/CorvaneServices.h"
#include "app/services/LongOperation.h"
#include "bridge/Owned.h"
#include "bridge/certificate/EnrollmentChains.h"
#include "domain/CertificateOids.h"
#include "domain/CertificateText.h"
#include "ui/MessageBox.h"

#include <cstdio>
#include <typeinfo>

namespace {

namespace Chain = bridge::Certificate::Chain;

} // namespace

// Only the first "%d" is replaced; text without one comes back unchanged. For example, "Error %d"
// with 12 gives "Error 12".
std::string WithNumber(std::string text, int number) {
    if (const std::size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(number));
    return text;
}

// The chain is not owned and must outlive the dialog.
CCertificateDetails::CCertificateDetails(CorvaneServices& services, Chain::CertificateChain* chain)
    : CDialogLanguage(ids::IDD_CERTIFICATE_DETAILS), m_services(services), m_chain(chain) {
    On(ids::IDC_DETAILS_EXPORT, ui::Notify::Click, [this] { Export(); });
    On(ids::IDC_DETAILS_PASSWORD, ui::Notify::Click, [this] { ChangePassword(); });
    On(ids::IDC_DETAILS_REVOKE, ui::Notify::Click, [this] { Delete(); });
    On(ids::IDC_DETAILS_PRINT, ui::Notify::Click, [this] { Print(ids::IDC_DETAILS_BROWSER); });
    On(ids::IDC_DETAILS_ACTIVATE, ui::Notify::Click, [this] { InstallIntoSystem(); });
    On(ids::IDC_CLOSE, ui::Notify::Click, [this] { EndDialog(ui::kIdOk); });
}

CCertificateDetails::Kind CCertificateDetails::Classify() const {
    if (m_chain == nullptr)
        return Kind::Other;
    // typeid on the dereferenced chain gives its dynamic type. A class derived from either listed
    // type is therefore Other.
    const std::type_info& type = typeid(*m_chain);
    if (type == typeid(Chain::PrivateKeyCertificateChain))
        return Kind::PrivateKey;
    if (type == typeid(bridge::Certificate::Enrollment::Chain::SelfSignedCertificateChain))
        return Kind::Provisional;
    return Kind::Other;
}

void CCertificateDetails::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    // The window system also reports hiding; only a showing renders.
    if (shown)
        Show();
}

void CCertificateDetails::Show() {
    const Kind kind = Classify();
    const bool own = kind != Kind::Other;
    bridge::Owned<bridge::Certificate::X509Certificate> main;
    // A null chain is treated like the engine's general failure, so the same message appears.
    const int found = m_chain != nullptr ? m_chain->getMainCertificate(bridge::Into(main))
                                         : int(bridge::kOtherFailure);
    if (found != bridge::kSuccess || !main) {
        ui::ShowMessageBox(this, LangString(ids::IDS_CANNOT_SHOW_CERTIFICATE));
        return;
    }
    // A failed report shows whatever the file holds, as the browser finds it.
    const std::string report = RenderChainReport(m_services.certificateService(), m_chain);
    Navigate(ids::IDC_DETAILS_BROWSER, report);
    // Export needs an own chain whose main certificate lacks the qualified extension.
    EnableControl(ids::IDC_DETAILS_EXPORT,
                  own && !domain::HasExtension(*main, domain::oid::kQualified));
    // The activate button's visibility depends only on the activation extension, not on the kind.
    // InstallIntoSystem then acts only for a private-key chain.
    ShowControl(ids::IDC_DETAILS_ACTIVATE, domain::HasExtension(*main, domain::oid::kActivation));
    EnableControl(ids::IDC_DETAILS_PASSWORD, own);
    EnableControl(ids::IDC_DETAILS_REVOKE, own);
    // Revoke is visible only for provisional chains, and enabled for any own chain.
    ShowControl(ids::IDC_DETAILS_REVOKE, kind == Kind::Provisional);
}

void CCertificateDetails::Export() {
    // dynamic_cast accepts this class and anything derived from it, unlike Classify's exact match.
    auto* chain = dynamic_cast<Chain::PrivateKeyCertificateChain*>(m_chain);
    if (chain == nullptr)
        return;
    CWizardDlgExp wizard(m_services, chain);
    wizard.SetSystemDatabase(m_database);
    wizard.DoModal(this);
}

void CCertificateDetails::ChangePassword() {
    auto* chain = dynamic_cast<Chain::PrivateKeyCertificateChain*>(m_chain);
    if (chain == nullptr)
        return;
    CDlgChangePassword dialog(m_services, chain);
    dialog.DoModal(this);
}

void CCertificateDetails::Delete() {
    if (ui::ShowMessageBox(this, LangString(ids::IDS_CONFIRM_DELETE), ui::MessageButtons::YesNo,
                           ui::MessageIcon::Question) != ui::kIdYes)
        return;
    auto* chain = dynamic_cast<Chain::PrivateKeyCertificateChain*>(m_chain);
    auto* store = m_services.storeService();
    // A chain of another type or a missing store service yields kOtherFailure without calling the
    // engine.
    const int code = chain == nullptr || store == nullptr
                         ? int(bridge::kOtherFailure)
                         : store->removePrivateKeyCertificateChain(chain);
    if (code != bridge::kSuccess) {
        // The engine code goes into the message's "%d" through WithNumber.
        ui::ShowMessageBox(this, WithNumber(LangString(ids::IDS_NOT_DELETED), code));
        return;
    }
    ui::ShowMessageBox(this, LangString(ids::IDS_DELETED));
    // The opener reloads its list on this result.
    EndDialog(ResultChainDeleted);
}

void CCertificateDetails::InstallIntoSystem() {
    if (Classify() != Kind::PrivateKey)
        return;
    // Classify matched this exact type, so the static_cast holds.
    auto* chain = static_cast<Chain::PrivateKeyCertificateChain*>(m_chain);
    CPasswordForCertificate ask;
    if (ask.DoModal(this) != ui::kIdOk)
        return;
    // The PKCS#12 copy lies in a private folder that goes away with it,
    // whatever the outcome.
    auto scratch = PrivateScratchFolder::Create("klg-");
    if (!scratch) {
        ui::ShowMessageBox(this, LangString(ids::IDS_INTERNAL_ERROR), ui::MessageButtons::Ok,
                           ui::MessageIcon::Error);
        return;
    }
    const std::string path = scratch->File("klg.pfx");
    const int code =
        RunLongOperation(this, [&] { return chain->exportToPKCS12(path, ask.Password()); });
    // kKeyUnusable from the export is how a wrong password shows up. Every other failure gets the
    // generic message.
    if (code == bridge::kKeyUnusable) {
        ui::ShowMessageBox(this, LangString(ids::IDS_WRONG_PASSWORD), ui::MessageButtons::Ok,
                           ui::MessageIcon::Error);
        return;
    }
    if (code != bridge::kSuccess) {
        ui::ShowMessageBox(this, LangString(ids::IDS_INTERNAL_ERROR), ui::MessageButtons::Ok,
                           ui::MessageIcon::Error);
        return;
    }
    // The certificate database's answer is not shown; a failure leaves
    // one diagnostic line.
    auto installed =
        RunLongOperation(this, [&] { return m_database.Import(path, ask.Password()); });
    if (!installed)
        std::fprintf(stderr, "Corvane: the certificate was not installed: %s\n",
                     installed.error().context.c_str());
}
