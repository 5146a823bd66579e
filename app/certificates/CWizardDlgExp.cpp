/*
 * Runs a five-page export wizard for one private-key chain the caller passes in and does not own.
 * Step maps each page's Next to an action. ProvePassword checks the chain's password and counts
 * failures. ExportFile names the file and writes the PKCS#12 file. Finish optionally imports the
 * new file into the system certificate database. m_password and m_filePath hold what the user
 * typed, so OnShowPage can refill the edits when pages are revisited.
 */
#include "app/certificates/CWizardDlgExp.h"

#include "app/certificates/CertExportPages.h"
#include "app/language/CDialogLanguage.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/language/ProgramResources.h"
#include "app/services/CorvaneServices.h"
#include "app/services/LongOperation.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "platform/Text.h"
#include "ui/MessageBox.h"

#include <cstdio>
#include <filesystem>

namespace {

// Matched case-insensitively by WithPfxExtension, so ".PFX" counts as present.
constexpr std::string_view kExtension = ".pfx";

ui::WizardLayout ExportLayout() {
    ui::WizardLayout layout;
    layout.frame = ids::IDC_EXPORT_PAGE_AREA;
    layout.next = ids::IDC_EXPORT_NEXT;
    layout.back = ids::IDC_EXPORT_BACK;
    layout.nextText = LangString(ids::IDS_NEXT);
    layout.backText = LangString(ids::IDS_BACK);
    return layout;
}

// All refusals in this wizard use an OK button and the error icon.
void ShowError(ui::Dialog* owner, int message) {
    ui::ShowMessageBox(owner, LangString(message), ui::MessageButtons::Ok, ui::MessageIcon::Error);
}

} // namespace

// The path must be strictly longer than the extension. So "a.PFX" is kept, "key" becomes
// "key.pfx", and ".pfx" alone becomes ".pfx.pfx".
std::string WithPfxExtension(const std::string& path) {
    if (path.size() > kExtension.size() &&
        platform::EqualsIgnoreCase(std::string_view(path).substr(path.size() - kExtension.size()),
                                   kExtension))
        return path;
    return path + std::string(kExtension);
}

// The chain pointer is stored as given. A null chain makes every export report kOtherFailure.
CWizardDlgExp::CWizardDlgExp(CorvaneServices& services,
                             bridge::Certificate::Chain::PrivateKeyCertificateChain* chain)
    : ui::Wizard(ProgramResources().RequireDialog(ids::IDD_EXPORT_WIZARD), ExportLayout()),
      m_services(services), m_chain(chain) {
    AddPage<CCertExport>(kWelcomePage);
    AddPage<CCertExLlave>(kKeyPage);
    AddPage<CCertExPssw>(kPasswordPage);
    AddPage<CCertExSave>(kFilePage);
    AddPage<CCertExEnd>(kEndPage);
}

void CWizardDlgExp::OnShowWindow(bool shown) {
    ui::Wizard::OnShowWindow(shown);
    TranslateDialogTexts(*this, ids::IDD_EXPORT_WIZARD);
}

// Next gets focus on every page. The password and file pages have their edit refilled from the
// remembered value, so going back and forth keeps what was typed or exported.
void CWizardDlgExp::OnShowPage(int page) {
    SetFocus(ids::IDC_EXPORT_NEXT);
    switch (page) {
    case kPasswordPage:
    case kFilePage: {
        ui::Dialog* shown = Page(page);
        shown->SetText(ids::IDC_EXPORT_EDIT, page == kPasswordPage ? m_password : m_filePath);
        shown->SetFocus(ids::IDC_EXPORT_EDIT);
        break;
    }
    case kEndPage:
        SetText(ids::IDC_EXPORT_NEXT, LangString(ids::IDS_FINISH));
        break;
    default:
        break;
    }
}

ui::WizardStep CWizardDlgExp::Step(int page) {
    switch (page) {
    case kWelcomePage:
        return ui::WizardStep::To(kKeyPage);
    case kKeyPage:
        // Answering Yes on the key page goes through the password page; otherwise the file page
        // comes next, skipping the password proof.
        return ui::WizardStep::To(Page(kKeyPage)->IsChecked(ids::IDC_EXPORT_KEY_YES) ? kPasswordPage
                                                                                     : kFilePage);
    case kPasswordPage:
        return ProvePassword();
    case kFilePage:
        return ExportFile();
    case kEndPage:
        return Finish();
    default:
        return ui::WizardStep::Stay();
    }
}

// Changing the password to itself succeeds only when the typed password is right, which proves it
// without altering the key. The wrong-password counter is never reset, so failures accumulate: the
// first two keep the page, and the third ends the wizard with Cancel.
ui::WizardStep CWizardDlgExp::ProvePassword() {
    m_password = Page(kPasswordPage)->Text(ids::IDC_EXPORT_EDIT);
    auto* store = m_services.storeService();
    const int code = store == nullptr ? int(bridge::kOtherFailure) : RunLongOperation(this, [&] {
        return store->changePassword(m_chain, m_password, m_password);
    });
    if (code == bridge::kSuccess)
        return ui::WizardStep::To(kFilePage);
    ++m_wrongPasswords;
    ShowError(this, ids::IDS_WRONG_PASSWORD);
    if (m_wrongPasswords >= kMaxWrongPasswords)
        return ui::WizardStep::Finish(ui::kIdCancel);
    return ui::WizardStep::Again(kPasswordPage);
}

ui::WizardStep CWizardDlgExp::ExportFile() {
    ui::Dialog* page = Page(kFilePage);
    std::string path = page->Text(ids::IDC_EXPORT_EDIT);
    if (path.empty()) {
        ShowError(this, ids::IDS_NO_FILE_NAME);
        return ui::WizardStep::Again(kFilePage);
    }
    // The export password is read from the password page's edit whichever route led here.
    const std::string password = Page(kPasswordPage)->Text(ids::IDC_EXPORT_EDIT);
    const std::string named = WithPfxExtension(path);
    // The name with the added extension is written back to the edit, so the user sees the name
    // actually used.
    if (named != path)
        page->SetText(ids::IDC_EXPORT_EDIT, named);
    m_filePath = named;
    const int code = m_chain == nullptr ? int(bridge::kOtherFailure) : RunLongOperation(this, [&] {
        return m_chain->exportToPKCS12(m_filePath, password);
    });
    if (code != bridge::kSuccess) {
        ShowError(this, ids::IDS_NOT_SAVED);
        return ui::WizardStep::Again(kFilePage);
    }
    return ui::WizardStep::To(kEndPage);
}

// Always ends with OK. Installing uses the absolute form of the exported path and the remembered
// password.
ui::WizardStep CWizardDlgExp::Finish() {
    if (Page(kEndPage)->IsChecked(ids::IDC_EXPORT_END_INSTALL)) {
        std::error_code ignored;
        const std::string full = std::filesystem::absolute(m_filePath, ignored).string();
        // A failure is not shown here (the export itself succeeded); one
        // diagnostic line says what happened.
        auto installed =
            RunLongOperation(this, [&] { return m_database.Import(full, m_password); });
        if (!installed)
            std::fprintf(stderr, "Corvane: the certificate was not installed: %s\n",
                         installed.error().context.c_str());
    }
    return ui::WizardStep::Finish(ui::kIdOk);
}
