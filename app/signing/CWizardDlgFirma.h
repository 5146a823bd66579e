#pragma once
// CWizardDlgFirma (dialog 168): from a document to a saved electronic
// signature. Pages over the frame 1069, one at a time: document (243),
// invoice (225), certificate (170), password (171), output (172), final
// (173) and preview (219, contract mode's start page). The final page runs
// the signing procedure (SigningProcedure.h), then the mails.
//
// Callers prepare the settings (Settings(), SetDocument, ExtendSignedFile,
// ExtendDetachedSignature, SetContractMode), run it modally and read the
// outcome: OK only after a signature was saved on the final page. The third
// wrong password ends the wizard at once with Cancel, so no caller can take
// it for a signature. A timer of 180000 ms cancels the wizard unless it is
// on the output page (nothing happens) or the final page (the timer stops).

#include "app/mail/DeliverMessage.h"
#include "app/services/CorvaneServices.h"
#include "app/signing/CFirmaWeb.h"
#include "app/signing/SigningProcedure.h"
#include "app/signing/SigningProgress.h"
#include "app/signing/WizardSettings.h"
#include "bridge/Owned.h"
#include "domain/StoreChainList.h"
#include "ui/Wizard.h"

#include <functional>
#include <memory>
#include <string>

namespace signing {

using ChainListText =
    std::function<std::string(bridge::Certificate::Chain::PrivateKeyCertificateChain&)>;

// What the wizard works with besides its settings.
struct SigningWizardContext {
    CorvaneServices* services = nullptr;
    std::string home;                // the application home; "" when there is none
    ChainListText listText;          // the list text of a chain; empty: CertificateListText
    mail::SmtpEndpoint mailEndpoint; // where the mail server is reached (tests)
};

inline constexpr int kWizardTimer = 1;
inline constexpr int kWizardTimeoutMs = 180000;

class CWizardDlgFirma : public ui::Wizard, private SigningProgress {
public:
    explicit CWizardDlgFirma(SigningWizardContext context);
    ~CWizardDlgFirma() override;

    WizardSettings& Settings() { return m_settings; }
    const WizardSettings& Settings() const { return m_settings; }

    void SetDocument(std::string path) { m_settings.document = std::move(path); }
    // Prepares the extension of an enveloped or interpretable signed file:
    // its content, written to the temporary folder, becomes the document.
    // False when the file holds no signature (messages 230, 229; 228 for a
    // first signature that does not verify, which does not stop it).
    bool ExtendSignedFile(const std::string& path);
    // Prepares the extension of a detached signature with its original;
    // false unless the pair reads and its first signature verifies.
    bool ExtendDetachedSignature(const std::string& signature, const std::string& original);
    // Starts on the preview page.
    void SetContractMode() { m_settings.contractMode = true; }
    // Web mode: the document a web page sent (path), from the page at origin;
    // the wizard starts on the web document page (CFirmaWeb) and extends the
    // document when it is a signed file that could be read.
    void SetWebMode(std::string path, std::string origin = {});

    // After the run.
    bool SignatureSaved() const { return m_status != SigningStatus::NotSigned; }
    SigningStatus Status() const { return m_status; }
    bool EndedByWrongPasswords() const { return m_endedByWrongPasswords; }
    // The selected chain's list position, -1 for none.
    int SelectedChain() const { return m_selected; }

protected:
    int StartPage() const override;
    ui::WizardStep Step(int page) override;
    void OnShowPage(int page) override;
    void OnWizardInit() override;
    void OnTimeout(int page) override;
    void OnShowWindow(bool shown) override;

private:
    // SigningProgress: the final page's rows.
    void SetMark(int row, Mark mark) override;
    void ReportError(int message, int code) override;
    void StepDone() override;

    void FillCertificateList();
    bridge::Certificate::Chain::PrivateKeyCertificateChain* SelectedChainProxy();
    ui::WizardStep AfterInvoiceStep();
    ui::WizardStep StepDocument();
    ui::WizardStep StepInvoice();
    ui::WizardStep StepCertificate();
    ui::WizardStep StepPassword();
    ui::WizardStep StepOutput();
    void ShowDocumentPage();
    void RunFinalPage();
    bool SendMails();
    void OnViewDocument();
    void OnBrowseOutput();
    void OnBrowseOriginal();
    void OnDetails();
    void OnSendByMail();
    void Message(int number, int icon);

    SigningWizardContext m_context;
    WizardSettings m_settings;
    domain::StoreChainList m_chains;
    int m_selected = -1;
    int m_preselected = -1;
    bool m_pdfChosenEarlier = false;
    std::string m_originalCopy;
    SigningStatus m_status = SigningStatus::NotSigned;
    bridge::Owned<bridge::Signature::Data::SignedData> m_signedData;
    bool m_rendered = false;
    bool m_signing = false; // the procedure runs (the window stays responsive)
    bool m_endedByWrongPasswords = false;
    CFirmaWeb* m_webPage = nullptr; // owned by the wizard's pages
    std::string m_webOrigin;
};

} // namespace signing
