/*
 * Drives the renewal wizard's steps. OnShowStep fills each page as it appears, while NextStep and
 * PreviousStep choose the following step from the current one. Showing the contract step builds
 * the request document from the chain's main certificate and the chosen payment, writes it, and
 * displays it, preferably as a copy beside a fetched stylesheet. Leaving the password step calls
 * SignAndPost, which checks the password, signs m_document, saves and posts the signed data, and
 * maps the service's numeric answer to the end or error step. m_finished and m_declined carry the
 * result that RunRenewalContractWizard reads after DoModal.
 */
#include "app/certificates/WizardDlgRenovacionCertificado.h"

#include "app/certificates/CertificateActivationPass.h"
#include "app/certificates/RenewalContractPages.h"
#include "app/certificates/RenewalRequestPages.h"
#include "app/certificates/WebText.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/mail/MailTexts.h"
#include "app/services/CorvaneServices.h"
#include "app/services/LongOperation.h"
#include "app/settings/DeploymentSettings.h"
#include "bridge/CryptoService.h"
#include "bridge/certificate/CertificateStoreService.h"
#include "bridge/signature/SignatureCertificateChain.h"
#include "bridge/signature/SignedData.h"
#include "bridge/transport/TransportSignatureService.h"
#include "domain/CertificateOids.h"
#include "domain/CertificateText.h"
#include "platform/ProcessShell.h"
#include "platform/Text.h"
#include "ui/MessageBox.h"

#include <cctype>

namespace {

using bridge::Certificate::X509Certificate;

constexpr const char* kFeePage = "/AC/tasas/";

} // namespace

// Reads digits until the first non-digit: "0\n" gives 0, "12abc" gives 12 and "x1" gives 0. Past
// 100,000,000 no further digit is added, which keeps number * 10 + 9 inside int while the result
// stays nonzero.
int RenewalAnswerNumber(const std::string& answer) {
    int number = 0;
    for (char c : answer) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        if (number > 100'000'000)
            break; // a longer number is not 0 either
        number = number * 10 + (c - '0');
    }
    return number;
}

// The page references are initialised in their declaration order, which matches the order written
// here, so the pages are added in the order begin, payment, contract, password, followed by the
// two end pages below.
WizardDlgRenovacionCertificado::WizardDlgRenovacionCertificado(
    CorvaneServices& services, bridge::Certificate::Chain::PrivateKeyCertificateChain* chain,
    int days)
    : StepWizard(ids::IDD_RENEWAL_CONTRACT), m_services(services), m_chain(chain), m_days(days),
      m_begin(AddStepPage<WizardDlgRenovacionCertificado_FrameBegin>(PASO_BEGIN)),
      m_payment(AddStepPage<WizardDlgRenovacionCertificado_FrameInfoContrato>(PASO_PAYMENT)),
      m_resume(AddStepPage<WizardDlgRenovacionCertificado_FrameResume>(PASO_CONTRACT)),
      m_password(AddStepPage<CFramePassword>(PASO_PSWTOSIGN)) {
    AddStepPage<WizardDlgRenovacionCertificado_FrameEndOK>(PASO_END);
    AddStepPage<CFrameWzrpeticionRenovacionEndError>(PASO_ENDKO);
    On(ids::IDC_SIGN_PRINT, ui::Notify::Click,
       [this] { m_resume.Print(ids::IDC_CONTRACT_BROWSER); });
    On(ids::IDC_CONTRACT_PRICES, ui::Notify::Click, [this] { ShowPrices(); });
}

WizardDlgRenovacionCertificado::~WizardDlgRenovacionCertificado() = default;

void WizardDlgRenovacionCertificado::OnShowStep(int step) {
    // Print is disabled on every step and enabled again only after the contract step has written a
    // document that can be printed.
    EnableControl(ids::IDC_SIGN_PRINT, false);
    switch (step) {
    case PASO_BEGIN: {
        std::string name;
        if (m_chain != nullptr)
            if (const auto main = domain::MainCertificateOf(*m_chain))
                name = domain::SubjectText(*main, domain::oid::kCommonName);
        // The placeholders receive the common name and the day count; the name stays empty when
        // there is no chain or no main certificate.
        m_begin.SetExpiryText(mail::FillPlaceholders(LangString(ids::IDS_RENEWAL_EXPIRY),
                                                     {name, std::to_string(m_days)}));
        break;
    }
    case PASO_CONTRACT: {
        const RenewalHolder holder = Holder();
        const std::string alias = LangString(ids::IDS_LANGUAGE_ALIAS);
        // The document is rebuilt each time this step is shown, so a payment changed after going
        // back is reflected. m_document is exactly what SignAndPost later signs.
        m_document = RenewalRequestDocument(holder, m_payment.payment,
                                            RenewalStylesheetAddress(AuthorityWebAddress(), alias));
        const std::string path = m_files.Write("doc.xml", m_document);
        m_resume.Navigate(ids::IDC_CONTRACT_BROWSER, ViewableCopy(holder, alias, path));
        EnableControl(ids::IDC_SIGN_PRINT, true);
        break;
    }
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

int WizardDlgRenovacionCertificado::NextStep(int step) {
    switch (step) {
    case PASO_END:
        EndDialog(ui::kIdOk);
        return step;
    case PASO_BEGIN:
        // On the welcome page a ticked accept box means declining: the wizard ends at once, marked
        // both finished and declined.
        m_declined = m_begin.IsChecked(ids::IDC_CONTRACT_ACCEPT);
        if (m_declined) {
            m_finished = true;
            EndDialog(ui::kIdOk);
            return step;
        }
        return PASO_PAYMENT;
    case PASO_PAYMENT:
        m_payment.Read();
        // A refusal yields the message id to show, and the wizard stays on the payment page until
        // the payment is accepted.
        if (const auto refusal = RefusePayment(m_payment.payment)) {
            ui::ShowMessageBox(this, LangString(*refusal), ui::MessageButtons::Ok,
                               ui::MessageIcon::Error);
            return step;
        }
        return PASO_CONTRACT;
    case PASO_CONTRACT:
        if (!m_resume.IsChecked(ids::IDC_CONTRACT_ACCEPT)) {
            ui::ShowMessageBox(this, LangString(ids::IDS_ACCEPT_CONTRACT));
            return step;
        }
        return PASO_PSWTOSIGN;
    case PASO_PSWTOSIGN:
        // SignAndPost decides the step: back to the password page for a wrong password, otherwise
        // the end or error page.
        return SignAndPost();
    default:
        return step;
    }
}

int WizardDlgRenovacionCertificado::PreviousStep(int step) {
    switch (step) {
    case PASO_PAYMENT:
        return PASO_BEGIN;
    case PASO_CONTRACT:
        return PASO_PAYMENT;
    case PASO_PSWTOSIGN:
        return PASO_CONTRACT;
    case PASO_ENDKO:
        return PASO_PSWTOSIGN;
    default:
        return step;
    }
}

// Cancel also closes with OK, so the caller has to rely on Finished and Declined rather than on
// the dialog result.
void WizardDlgRenovacionCertificado::OnCancel() {
    EndDialog(ui::kIdOk);
}

RenewalHolder WizardDlgRenovacionCertificado::Holder() const {
    RenewalHolder holder;
    if (m_chain != nullptr)
        if (const auto main = domain::MainCertificateOf(*m_chain))
            holder = RenewalHolderOf(*main);
    return holder;
}

std::string WizardDlgRenovacionCertificado::ViewableCopy(const RenewalHolder& holder,
                                                         const std::string& alias,
                                                         const std::string& document) {
    // The alias names a file here: letters, digits, "-" and "_" only.
    if (alias.empty() || alias.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTU"
                                                 "VWXYZ0123456789-_") != std::string::npos)
        return document;
    // With alias "es" the stylesheet is written as renovacion-es.xsl, and doc-view.xml names it by
    // that relative name in the same folder.
    const std::string sheetName = "renovacion-" + alias + ".xsl";
    const auto sheet = FetchWebText(RenewalStylesheetAddress(AuthorityWebAddress(), alias));
    if (!sheet)
        return document;
    // An empty path from Write means the write failed; each failure falls back to showing the
    // plain document.
    if (m_files.Write(sheetName, *sheet).empty())
        return document;
    const std::string view =
        m_files.Write("doc-view.xml", RenewalRequestDocument(holder, m_payment.payment, sheetName));
    return view.empty() ? document : view;
}

int WizardDlgRenovacionCertificado::SignAndPost() {
    const std::string password = m_password.Text(ids::IDC_RENEWAL_PASSWORD);
    auto* store = m_services.storeService();
    // changePassword with the same old and new password serves only as a password check. Any
    // result other than success counts as a wrong password, and so does a missing store or chain.
    const int proved = store == nullptr || m_chain == nullptr
                           ? int(bridge::kOtherFailure)
                           : RunLongOperation(this, [&] {
                                 return store->changePassword(m_chain, password, password);
                             });
    if (proved != bridge::kSuccess) {
        ui::ShowMessageBox(this, LangString(ids::IDS_WRONG_PASSWORD), ui::MessageButtons::Ok,
                           ui::MessageIcon::Error);
        return PASO_PSWTOSIGN;
    }
    auto* signatures = m_services.signatureService();
    if (signatures == nullptr)
        return PASO_ENDKO;
    // Signing and posting run as one long operation, and the lambda's return value becomes the
    // wizard's next step.
    return RunLongOperation(this, [&] {
        bridge::Owned<bridge::Signature::Data::SignedData> data;
        const int made = signatures->initSignedData(m_document.data(), m_document.size(),
                                                    u"contrato.xml", bridge::Into(data));
        if (made != bridge::kSuccess || !data)
            return int(PASO_ENDKO);
        // Called between the slow engine calls inside the long operation.
        KeepResponsive();
        bridge::Owned<bridge::Signature::Chain::SignatureCertificateChain> signature;
        if (data->addSignature(m_chain, password, bridge::Into(signature)) != bridge::kSuccess)
            return int(PASO_ENDKO);
        KeepResponsive();
        (void)signatures->saveSignedData(data.get(),
                                         platform::Utf8ToUtf16(m_files.PathOf("contrato.slc")));
        const std::string address = RenewalContractAddress();
        bridge::Owned<bridge::Transport::TransportSignatureService> transport(
            bridge::getTransportSignatureService(signatures));
        // Cleared first so that Answer() reports "" when no transport or no response came.
        m_answer.clear();
        if (transport) {
            (void)transport->connectHttp(address, "", "raw");
            (void)transport->send(data.get(), address);
            if (auto* configuration = transport->httpConfiguration())
                if (bridge::OwnedWide answer(configuration->getResponse()); answer)
                    m_answer = platform::Utf16ToUtf8(answer.get());
            (void)transport->disconnect();
        }
        // RenewalAnswerNumber gives 0 for "0" and also for an empty or non-numeric answer, so
        // those reach the end step; an answer of "3" reaches the error step.
        if (!transport || RenewalAnswerNumber(m_answer) != 0)
            return int(PASO_ENDKO);
        m_finished = true;
        return int(PASO_END);
    });
}

void WizardDlgRenovacionCertificado::ShowPrices() {
    (void)platform::OpenWithShell(AuthorityWebAddress() + kFeePage, "");
}

RenewalOfferOutcome
RunRenewalContractWizard(CorvaneServices& services,
                         bridge::Certificate::Chain::PrivateKeyCertificateChain& chain, int days) {
    // Both flags are read only when DoModal returns OK; otherwise the outcome keeps its default
    // values.
    WizardDlgRenovacionCertificado wizard(services, &chain, days);
    RenewalOfferOutcome outcome;
    if (wizard.DoModal() == ui::kIdOk) {
        outcome.finished = wizard.Finished();
        outcome.declined = wizard.Declined();
    }
    return outcome;
}
