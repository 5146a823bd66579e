/*
 * Drives a six-page wizard that turns a signed request file into provisional self-signed chains in
 * the store, then sends their certification requests. Step maps each page's Next to an action.
 * CreateChains checks the web account, derives the unlock key and picks CreateNewFormat or
 * CreateOldFormat depending on whether the request description can be read. CheckPassword vets the
 * key password. SendRequests sends every filled slot of m_chains and re-protects its key. m_chains
 * is the shared state: creation fills slots; failures and Cancel remove them from the store
 * through Remove; a full send releases them but leaves them in the store. SetRequestPath must run
 * before the wizard is shown, because the caption and every file operation use the paths it sets.
 */
#include "app/certificates/CWizardDlgCertPetition.h"

#include "app/certificates/CertPetitionPages.h"
#include "app/certificates/ChainReport.h"
#include "app/certificates/CheckNewPassword.h"
#include "app/certificates/PageTexts.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/language/ProgramResources.h"
#include "app/mail/MailTexts.h"
#include "app/services/CorvaneServices.h"
#include "app/services/LongOperation.h"
#include "app/settings/ApplicationPaths.h"
#include "app/settings/DeploymentSettings.h"
#include "bridge/certificate/CertificateStoreEnrollmentService.h"
#include "bridge/certificate/CertificateStoreService.h"
#include "bridge/certificate/EnrollmentChains.h"
#include "domain/CertificateOids.h"
#include "domain/CertificateText.h"
#include "ui/MessageBox.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The length test runs before the confirmation test, so a short password always gets the too-short
// message, even when the confirmation also differs.
constexpr std::size_t kMinimumWebPassword = 8;

// Page 193's controls.
constexpr int kQuestion1 = 1007, kAnswer1 = 1008;
// The three question/answer pairs are read in this order (question 1, answer 1, question 2, ...)
// and fill fields four to nine of every request SendRequests builds.
constexpr int kQuestion2 = 1013, kAnswer2 = 1014;
constexpr int kQuestion3 = 1015, kAnswer3 = 1016;

// Tells the base wizard which control hosts the pages and which buttons move between them, with
// their labels in the current language.
ui::WizardLayout PetitionLayout() {
    ui::WizardLayout layout;
    layout.frame = ids::IDC_PET_PAGE_AREA;
    layout.next = ids::IDC_PET_NEXT;
    layout.back = ids::IDC_PET_BACK;
    layout.nextText = LangString(ids::IDS_NEXT);
    layout.backText = LangString(ids::IDS_BACK);
    return layout;
}

// The error_code overload keeps a missing or locked file from throwing. A failed removal is
// silently ignored.
void RemoveFile(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

} // namespace

// The awaiting-contract text is applied each time the end page becomes visible, not only once.
void CCertPetEnd::OnShowWindow(bool shown) {
    CDialogLanguage::OnShowWindow(shown);
    if (shown)
        ApplyOwnText(*this, ids::IDC_END_TEXT, ids::IDS_CONTRACT_AWAITING);
}

// The provisional password comes from the deployment settings. Chains are created and sent under
// it, and SendRequests later swaps it for the user's key password. If there is no store service,
// or the fetch leaves m_enrollment empty, every later creation or send reports kOtherFailure
// instead of calling through.
CWizardDlgCertPetition::CWizardDlgCertPetition(CorvaneServices& services)
    : ui::Wizard(ProgramResources().RequireDialog(ids::IDD_CERT_PETITION), PetitionLayout()),
      m_services(services),
      m_provisionalPassword(EnrollmentSettingsFromDeployment().provisionalPassword) {
    AddPage<CCertPetWeb1>(kAccountPage);
    AddPage<CCertPetWellCome>(kDataPage);
    AddPage<CCertPetPassword>(kPasswordPage);
    AddPage<CCertPetWeb2>(kQuestionsPage);
    AddPage<CCertPetErrorSrv>(kServerErrorPage);
    AddPage<CCertPetEnd>(kEndPage);
    if (auto* store = m_services.storeService())
        store->getEnrollmentService(bridge::Into(m_enrollment));
}

CWizardDlgCertPetition::~CWizardDlgCertPetition() = default;

// For example, "/d/req.sig" gives the work path "/d/req.sig~" and a caption ending in " (req)".
// The caption is only applied when the window is next shown.
void CWizardDlgCertPetition::SetRequestPath(const std::string& path) {
    m_requestPath = path;
    m_workPath = path + "~";
    m_caption = LangString(ids::IDS_REQUEST_CAPTION) + " (" + fs::path(path).stem().string() + ")";
}

// Print starts disabled. Its handler prints the browser control of the data page, which OnShowPage
// enables only on that page.
void CWizardDlgCertPetition::OnInitDialog() {
    ui::Wizard::OnInitDialog();
    EnableControl(ids::IDC_PET_PRINT, false);
    On(ids::IDC_PET_PRINT, ui::Notify::Click,
       [this] { Page(kDataPage)->Print(ids::IDC_WEB_BROWSER); });
}

// Dialog texts are translated on every visibility change. The caption is set only when the window
// appears.
void CWizardDlgCertPetition::OnShowWindow(bool shown) {
    ui::Wizard::OnShowWindow(shown);
    TranslateDialogTexts(*this, ids::IDD_CERT_PETITION);
    if (shown)
        SetCaption(m_caption);
}

// Print is disabled before the switch, so only the data page re-enables it. The start page
// disables Back. The server-error page disables Next, which leaves Back as its only way forward.
// The end page relabels Next as Finish and blocks going back.
void CWizardDlgCertPetition::OnShowPage(int page) {
    EnableControl(ids::IDC_PET_PRINT, false);
    switch (page) {
    case kAccountPage:
        EnableControl(ids::IDC_PET_BACK, false);
        Page(page)->SetFocus(ids::IDC_PET_USER);
        break;
    case kDataPage:
        EnableControl(ids::IDC_PET_PRINT, true);
        Page(page)->Navigate(ids::IDC_WEB_BROWSER,
                             ApplicationPaths::Current().home + "/jre/temp.html");
        break;
    case kServerErrorPage:
        EnableControl(ids::IDC_PET_NEXT, false);
        break;
    case kEndPage:
        SetText(ids::IDC_PET_NEXT, LangString(ids::IDS_FINISH));
        EnableControl(ids::IDC_PET_BACK, false);
        break;
    default:
        break;
    }
}

// The server-error page has no case: it falls to Stay, and its Next is disabled anyway.
ui::WizardStep CWizardDlgCertPetition::Step(int page) {
    switch (page) {
    case kAccountPage:
        return CreateChains();
    case kDataPage:
        return ui::WizardStep::To(kPasswordPage);
    case kPasswordPage:
        return CheckPassword();
    case kQuestionsPage:
        return SendRequests();
    case kEndPage:
        return ui::WizardStep::Finish(ui::kIdOk);
    default:
        return ui::WizardStep::Stay();
    }
}

// Reads the account page's user, password and confirmation. On either refusal it restarts the
// account page. The unlock key is kept in m_unlockKey because the new-format creation reads it
// from there.
ui::WizardStep CWizardDlgCertPetition::CreateChains() {
    ui::Dialog* page = Page(kAccountPage);
    const std::string user = page->Text(ids::IDC_PET_USER);
    const std::string password = page->Text(ids::IDC_PET_PASSWORD);
    const std::string confirmation = page->Text(ids::IDC_PET_CONFIRM);
    if (password.size() < kMinimumWebPassword) {
        ui::ShowMessageBox(this, LangString(ids::IDS_PASSWORD_TOO_SHORT));
        return ui::WizardStep::Restart(kAccountPage);
    }
    if (password.empty() || password != confirmation) {
        ui::ShowMessageBox(this, LangString(ids::IDS_PASSWORD_MISMATCH));
        return ui::WizardStep::Restart(kAccountPage);
    }
    m_unlockKey = UnlockKey(user, password);
    // Reading the description runs as a long operation. ApplyRequestDescription fills m_flags and
    // reports whether the content was readable, which selects the creation format.
    const std::string content = RunLongOperation(this, [&] {
        return ReadRequestDescription(m_services.signatureService(), m_requestPath, m_unlockKey);
    });
    if (ApplyRequestDescription(content, m_flags))
        return CreateNewFormat();
    return CreateOldFormat(m_unlockKey);
}

// Each kind ties a request flag to the chain type code passed to the enrolment service and to the
// slot that will hold the chain. Kinds are tried in this order: qualified, exportable, catcertn4.
ui::WizardStep CWizardDlgCertPetition::CreateNewFormat() {
    struct Kind {
        int flag;
        int type;
        Slot slot;
    };
    const Kind kinds[] = {{m_flags.qualified, 1, kQualified},
                          {m_flags.exportable, 0, kExportable},
                          {m_flags.catcertn4, 2, kCatCertN4}};
    std::vector<Slot> created;
    for (const Kind& kind : kinds) {
        // Only a flag equal to exactly 1 creates a chain. If no flag is 1, nothing is created, no
        // report is shown, and the wizard still moves to the data page.
        if (kind.flag != 1)
            continue;
        bridge::Owned<Chain> chain;
        const int code =
            m_enrollment == nullptr ? int(bridge::kOtherFailure) : RunLongOperation(this, [&] {
                return m_enrollment->createSelfSignedCertificateChain(
                    m_requestPath, m_unlockKey, m_provisionalPassword, kind.type,
                    bridge::Into(chain));
            });
        // A failed or empty result undoes this call's earlier chains. For example, if qualified
        // succeeded and exportable fails with code 5, the qualified chain is removed from the
        // store and the message shows 5. The failing kind's chain is never stored.
        if (code != bridge::kSuccess || !chain) {
            for (Slot slot : created)
                Remove(slot);
            ui::ShowMessageBox(this, mail::FillPlaceholders(LangString(ids::IDS_SELF_SIGNED_FAILED),
                                                            {std::to_string(code)}));
            return ui::WizardStep::Restart(kAccountPage);
        }
        m_chains[kind.slot] = std::move(chain);
        created.push_back(kind.slot);
    }
    // The report shows the first chain created, in table order.
    if (!created.empty())
        ShowChain(m_chains[created.front()].get());
    Pause();
    return ui::WizardStep::To(kDataPage);
}

// Chain A is created first. Chain B is created only when A's main certificate lacks all three
// level extensions, or when A has no main certificate at all. The bool is passed where
// CreateNewFormat passes its type code.
ui::WizardStep CWizardDlgCertPetition::CreateOldFormat(const std::string& unlockKey) {
    auto create = [&](bool first, Slot slot) {
        bridge::Owned<Chain> chain;
        const int code =
            m_enrollment == nullptr ? int(bridge::kOtherFailure) : RunLongOperation(this, [&] {
                return m_enrollment->createSelfSignedCertificateChain(
                    m_requestPath, unlockKey, m_provisionalPassword, first, bridge::Into(chain));
            });
        // A success code with no chain is turned into kOtherFailure, so the caller only ever sees
        // success together with a real chain. The chain is stored even when creation failed.
        if (code == bridge::kSuccess && !chain)
            return int(bridge::kOtherFailure);
        m_chains[slot] = std::move(chain);
        return code;
    };
    int code = create(true, kOldA);
    if (code == bridge::kSuccess) {
        const auto main = domain::MainCertificateOf(*m_chains[kOldA]);
        const bool levels = main && (domain::HasExtension(*main, domain::oid::kLevelOne) ||
                                     domain::HasExtension(*main, domain::oid::kRde) ||
                                     domain::HasExtension(*main, domain::oid::kLevelTwo));
        if (!levels) {
            code = create(false, kOldB);
            // A failed B removes A from the store, so no half-made pair survives.
            if (code != bridge::kSuccess)
                Remove(kOldA);
        }
    }
    // Resetting A's slot also clears a chain A returned from its own failed attempt, which Remove
    // has not touched.
    if (code != bridge::kSuccess) {
        m_chains[kOldA].reset();
        ui::ShowMessageBox(this, mail::FillPlaceholders(LangString(ids::IDS_SELF_SIGNED_FAILED),
                                                        {std::to_string(code)}));
        return ui::WizardStep::Restart(kAccountPage);
    }
    ShowChain(m_chains[kOldA].get());
    Pause();
    return ui::WizardStep::To(kDataPage);
}

// CheckNewPassword returns a message id when the key password and its confirmation break a rule.
// The refusal is shown and the password page is kept.
ui::WizardStep CWizardDlgCertPetition::CheckPassword() {
    ui::Dialog* page = Page(kPasswordPage);
    const auto refusal =
        CheckNewPassword(page->Text(ids::IDC_PET_PASSWORD), page->Text(ids::IDC_PET_KEY_CONFIRM),
                         NewPasswordOrder::NewPasswordPage);
    if (refusal) {
        ui::ShowMessageBox(this, LangString(*refusal));
        return ui::WizardStep::Again(kPasswordPage);
    }
    return ui::WizardStep::To(kQuestionsPage);
}

// Slots are visited in enum order: A, B, qualified, exportable, catcertn4. Both password texts use
// the same control id, but they are read from different pages: the web password from the account
// page, the key password from the password page.
ui::WizardStep CWizardDlgCertPetition::SendRequests() {
    ui::Dialog* questions = Page(kQuestionsPage);
    const std::string webPassword = Page(kAccountPage)->Text(ids::IDC_PET_PASSWORD);
    const std::string keyPassword = Page(kPasswordPage)->Text(ids::IDC_PET_PASSWORD);
    const std::string texts[] = {questions->Text(kQuestion1), questions->Text(kAnswer1),
                                 questions->Text(kQuestion2), questions->Text(kAnswer2),
                                 questions->Text(kQuestion3), questions->Text(kAnswer3)};
    auto* store = m_services.storeService();
    for (auto& chain : m_chains) {
        if (!chain)
            continue;
        // The string_views point into members and locals that outlive the send, so the request's
        // nine fields stay valid during the call.
        const std::array<std::string_view, 9> request = {m_provisionalPassword,
                                                         m_workPath,
                                                         webPassword,
                                                         texts[0],
                                                         texts[1],
                                                         texts[2],
                                                         texts[3],
                                                         texts[4],
                                                         texts[5]};
        const int sent =
            m_enrollment == nullptr ? int(bridge::kOtherFailure) : RunLongOperation(this, [&] {
                return m_enrollment->sendCertificationRequestToCA(chain.get(), request);
            });
        // A refused or unreachable authority deletes the work file and shows the server-error
        // page. Chains already sent earlier in this loop keep their new key password.
        if (sent != bridge::kSuccess) {
            RemoveFile(m_workPath);
            return ui::WizardStep::To(kServerErrorPage);
        }
        const int protectedKey =
            store == nullptr
                ? int(bridge::kOtherFailure)
                : store->changePassword(chain.get(), m_provisionalPassword, keyPassword);
        // The key is re-protected from the provisional password to the user's key password. A
        // failure sends the user back to the password page.
        if (protectedKey != bridge::kSuccess) {
            ui::ShowMessageBox(this, LangString(ids::IDS_INTERNAL_ERROR));
            return ui::WizardStep::Again(kPasswordPage);
        }
    }
    // The chains stay in the store, waiting for the authority.
    for (auto& chain : m_chains)
        chain.reset();
    RemoveFile(m_workPath);
    RemoveFile(m_requestPath);
    const fs::path request(m_requestPath);
    // For example, "/d/req.sig" gives base "/d/req", so "/d/req_contrato.slc" is renamed to
    // "/d/req_contrato_tss.slc". A missing contract file makes the rename fail silently.
    const fs::path base = request.parent_path() / request.stem();
    std::error_code ignored;
    fs::rename(base.string() + "_contrato.slc", base.string() + "_contrato_tss.slc", ignored);
    return ui::WizardStep::To(kEndPage);
}

// An empty slot is a no-op. Otherwise the chain is removed from the store when one is available,
// and the slot is always emptied.
void CWizardDlgCertPetition::Remove(Slot slot) {
    if (!m_chains[slot])
        return;
    if (auto* store = m_services.storeService())
        store->removePrivateKeyCertificateChain(m_chains[slot].get());
    m_chains[slot].reset();
}

void CWizardDlgCertPetition::RemoveOldFormatChains() {
    Remove(kOldA);
    Remove(kOldB);
}

void CWizardDlgCertPetition::ShowChain(Chain* chain) {
    RenderChainReport(m_services.certificateService(), chain);
}

// Blocks the calling thread for one second before the data page is shown.
void CWizardDlgCertPetition::Pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
}

// Every slot still holding a chain is removed from the store before the base cancel runs. After a
// completed send all slots are empty, so nothing is removed.
void CWizardDlgCertPetition::OnCancel() {
    for (int slot = 0; slot < kSlots; ++slot)
        Remove(static_cast<Slot>(slot));
    ui::Wizard::OnCancel();
}
