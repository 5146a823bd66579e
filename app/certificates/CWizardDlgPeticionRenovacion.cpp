/*
 * Runs a step wizard in which the holder of a certificate in the store requests a new one, signed
 * with the current key. NextStep and PreviousStep route between frame pages according to the
 * request type chosen on the options page: a pseudonym request goes through the alias and
 * contract-text steps, and any other type goes through document selection. The frame pages are
 * registered in the constructor and kept as references so that the steps can read each other's
 * fields. ProveCurrentPassword checks the current key, SendRequest checks the new password and
 * calls the enrolment service, and AcceptContractText writes the generated contract so it can be
 * sent as the request's document.
 */
#include "app/certificates/CWizardDlgPeticionRenovacion.h"

#include "app/certificates/CheckNewPassword.h"
#include "app/certificates/RenewalRequestPages.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/services/CorvaneServices.h"
#include "app/services/LongOperation.h"
#include "bridge/certificate/CertificateStoreEnrollmentService.h"
#include "bridge/certificate/CertificateStoreService.h"
#include "ui/MessageBox.h"

namespace {

constexpr int kCatalogueRequest = 2;
// This type routes to the alias step and selects the renewCertificateChain overload that takes the
// pseudonym text.
constexpr int kPseudonymRequest = 3;
constexpr std::string_view kAliasMark = "[ALIAS]";

} // namespace

// Each search resumes after the inserted pseudonym, so a pseudonym that itself contains "[ALIAS]"
// is not replaced again. For example, "[ALIAS] y [ALIAS]" with "Ana" becomes "Ana y Ana".
std::string CWizardDlgPeticionRenovacion::PseudonymContract(const std::string& pseudonym) {
    std::string text = NotifyData(ids::IDR_PSEUDONYM_CLAUSE, "");
    for (std::size_t at = text.find(kAliasMark); at != std::string::npos;
         at = text.find(kAliasMark, at + pseudonym.size()))
        text.replace(at, kAliasMark.size(), pseudonym);
    return text;
}

// AddStepPage returns a reference to each frame it registers. The initialiser list follows the
// members' declaration order, so the pages are added in exactly this order, and the two end pages
// come last without being kept.
CWizardDlgPeticionRenovacion::CWizardDlgPeticionRenovacion(CorvaneServices& services)
    : StepWizard(ids::IDD_RENEWAL_REQUEST), m_services(services),
      m_certificates(AddStepPage<CFrameSelecCertificate>(PASO_SELCERT, services.storeService())),
      m_options(AddStepPage<CFrameWzrPeticionRenovacionListOpciones>(PASO_SELTIPOCERT)),
      m_pseudonym(AddStepPage<CFrameWzrpeticionRenovacionPseudonimo>(PASO_INTRO_ALIAS)),
      m_contractText(AddStepPage<CFrameWzrPeticionRenovacionTextoDocumento>(PASO_CREATE_TEXT)),
      m_documents(AddStepPage<CFrameWzrPeticionRenovacionSelDocumentos>(PASO_SELCONTRATO)),
      m_password(AddStepPage<CFramePassword>(PASO_SELPSWTOSIGN)),
      m_newPassword(AddStepPage<CFrameNewPassword>(PASO_SELNEWPSWS)) {
    AddStepPage<CFrameWzrpeticionRenovacionEndError>(PASO_ENDKO);
    AddStepPage<CFrameWzrPeticionRenovacionEndOK>(PASO_END);
    m_certificates.typeSuffixes = true;
    m_certificates.label = LangString(ids::IDS_CHOOSE_CERTIFICATE);
}

CWizardDlgPeticionRenovacion::~CWizardDlgPeticionRenovacion() = default;

// Fills the certificate list and resets the catalogue option and all three password edits when the
// wizard starts.
void CWizardDlgPeticionRenovacion::OnStepWizardInit() {
    m_certificates.FillList();
    m_options.SetCheck(ids::IDC_RENEWAL_CATALOGUE, false);
    m_password.SetText(ids::IDC_RENEWAL_PASSWORD, "");
    m_newPassword.SetText(ids::IDC_PET_PASSWORD, "");
    m_newPassword.SetText(ids::IDC_PET_KEY_CONFIRM, "");
}

// The password edits are cleared every time their step is shown, so stepping back to them always
// requires retyping. The two end steps switch the buttons to their final or failed sets.
void CWizardDlgPeticionRenovacion::OnShowStep(int step) {
    switch (step) {
    case PASO_SELPSWTOSIGN:
        m_password.SetText(ids::IDC_RENEWAL_PASSWORD, "");
        break;
    case PASO_SELNEWPSWS:
        m_newPassword.SetText(ids::IDC_PET_PASSWORD, "");
        m_newPassword.SetText(ids::IDC_PET_KEY_CONFIRM, "");
        break;
    case PASO_END:
        ShowFinalButtons();
        break;
    case PASO_ENDKO:
        ShowFailedButtons();
        break;
    default:
        break;
    }
}

// Returning the current step keeps the wizard there after a refusal. PASO_END's Next closes the
// dialog with OK.
int CWizardDlgPeticionRenovacion::NextStep(int step) {
    switch (step) {
    case PASO_END:
        EndDialog(ui::kIdOk);
        return step;
    case PASO_SELCERT:
        m_chain = m_certificates.SelectedChain();
        if (m_chain == nullptr) {
            ui::ShowMessageBox(this, LangString(ids::IDS_NO_CERTIFICATE));
            return step;
        }
        return PASO_SELTIPOCERT;
    case PASO_SELTIPOCERT:
        // A requestType of -1 means no kind has been chosen yet.
        if (m_options.requestType == -1) {
            ui::ShowMessageBox(this, LangString(ids::IDS_NO_KIND));
            return step;
        }
        return m_options.requestType == kPseudonymRequest ? PASO_INTRO_ALIAS : PASO_SELCONTRATO;
    case PASO_SELCONTRATO:
        if (m_documents.documentPath.empty()) {
            ui::ShowMessageBox(this, LangString(ids::IDS_NO_DOCUMENT));
            return step;
        }
        return PASO_SELPSWTOSIGN;
    case PASO_SELPSWTOSIGN:
        return ProveCurrentPassword();
    case PASO_SELNEWPSWS:
        return SendRequest();
    case PASO_INTRO_ALIAS: {
        const std::string pseudonym = m_pseudonym.Text(ids::IDC_RENEWAL_ALIAS);
        if (pseudonym.empty()) {
            ui::ShowMessageBox(this, LangString(ids::IDS_NO_PSEUDONYM));
            return step;
        }
        // The contract text is rebuilt from the pseudonym each time this step is left, so it
        // reflects the latest edit.
        m_contractText.SetContractText(PseudonymContract(pseudonym));
        return PASO_CREATE_TEXT;
    }
    case PASO_CREATE_TEXT:
        return AcceptContractText();
    default:
        return step;
    }
}

// Back mirrors the forward routing. The password-to-sign step returns to the contract text for a
// pseudonym request and to document selection otherwise. The error page returns to the new
// passwords.
int CWizardDlgPeticionRenovacion::PreviousStep(int step) {
    switch (step) {
    case PASO_SELTIPOCERT:
        return PASO_SELCERT;
    case PASO_SELCONTRATO:
    case PASO_INTRO_ALIAS:
        return PASO_SELTIPOCERT;
    case PASO_SELPSWTOSIGN:
        return m_options.requestType == kPseudonymRequest ? PASO_CREATE_TEXT : PASO_SELCONTRATO;
    case PASO_SELNEWPSWS:
        return PASO_SELPSWTOSIGN;
    case PASO_ENDKO:
        return PASO_SELNEWPSWS;
    case PASO_CREATE_TEXT:
        return PASO_INTRO_ALIAS;
    default:
        return step;
    }
}

// The selection is read again here, so going back and picking another certificate takes effect.
// Changing the password to itself proves the current one without altering the key.
int CWizardDlgPeticionRenovacion::ProveCurrentPassword() {
    m_chain = m_certificates.SelectedChain();
    const std::string password = m_password.Text(ids::IDC_RENEWAL_PASSWORD);
    auto* store = m_services.storeService();
    const int code = store == nullptr || m_chain == nullptr
                         ? int(bridge::kOtherFailure)
                         : RunLongOperation(this, [&] {
                               return store->changePassword(m_chain, password, password);
                           });
    if (code != bridge::kSuccess) {
        ui::ShowMessageBox(this, LangString(ids::IDS_WRONG_PASSWORD), ui::MessageButtons::Ok,
                           ui::MessageIcon::Error);
        return PASO_SELPSWTOSIGN;
    }
    return PASO_SELNEWPSWS;
}

// The new-password rules are checked first. The current password is read from the sign step's
// edit, which still holds it because that edit is cleared only when its step is shown. Any missing
// service or chain, a failed enrolment-service fetch, or a failed renewal leads to the error page.
int CWizardDlgPeticionRenovacion::SendRequest() {
    const std::string password = m_newPassword.Text(ids::IDC_PET_PASSWORD);
    if (const auto refusal =
            CheckNewPassword(password, m_newPassword.Text(ids::IDC_PET_KEY_CONFIRM),
                             NewPasswordOrder::NewPasswordPage)) {
        ui::ShowMessageBox(this, LangString(*refusal));
        return PASO_SELNEWPSWS;
    }
    const std::vector<std::string> documents = {m_documents.documentPath};
    const std::string current = m_password.Text(ids::IDC_RENEWAL_PASSWORD);
    auto* store = m_services.storeService();
    bridge::Owned<bridge::Certificate::Enrollment::CertificateStoreEnrollmentService> enrollment;
    if (store == nullptr || m_chain == nullptr)
        return PASO_ENDKO;
    const int made = store->getEnrollmentService(bridge::Into(enrollment));
    if (made != bridge::kSuccess || !enrollment)
        return PASO_ENDKO;
    // A pseudonym request passes the alias text; every other type passes the numeric request type.
    // Both calls send the one chosen document.
    const int code = RunLongOperation(this, [&] {
        if (m_options.requestType == kPseudonymRequest)
            return enrollment->renewCertificateChain(m_chain, current, password, documents,
                                                     m_pseudonym.Text(ids::IDC_RENEWAL_ALIAS));
        return enrollment->renewCertificateChain(m_chain, current, password, documents,
                                                 m_options.requestType);
    });
    return code == bridge::kSuccess ? PASO_END : PASO_ENDKO;
}

// The acceptance box must be checked. The written file's path replaces any document picked
// earlier, and the flow skips document selection and goes straight to the password-to-sign step.
int CWizardDlgPeticionRenovacion::AcceptContractText() {
    if (!m_contractText.IsChecked(ids::IDC_CONTRACT_ACCEPT)) {
        ui::ShowMessageBox(this, LangString(ids::IDS_ACCEPT_CONTRACT));
        return PASO_CREATE_TEXT;
    }
    // An empty path when it could not be written: the request then fails as
    // one without its document does.
    m_documents.documentPath =
        m_files.Write("contrato.txt", m_contractText.Text(ids::IDC_CONTRACT_TEXT));
    return PASO_SELPSWTOSIGN;
}

// The wizard lives on the stack for the modal run only. Its DoModal result, OK or Cancel, is
// returned.
int RunRenewalRequestWizard(ui::Dialog& owner, CorvaneServices& services) {
    CWizardDlgPeticionRenovacion wizard(services);
    return wizard.DoModal(&owner);
}
