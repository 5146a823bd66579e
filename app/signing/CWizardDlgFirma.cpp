/*
 * Runs the signing wizard: document, invoice, certificate, password and output pages, a final page
 * that signs, plus a browser page and a web document page. Callers prepare m_settings through
 * ExtendSignedFile, ExtendDetachedSignature or SetWebMode. OnWizardInit then fills every page from
 * those settings, and StartPage picks the first page. Each "Siguiente" press calls Step, which
 * reads the current page back into m_settings and moves on, stays or finishes. OnShowPage
 * refreshes the page being entered. The final page turns the settings into a SigningJob, runs it,
 * and keeps the status and signed data for the details and mail buttons.
 */
#include "app/signing/CWizardDlgFirma.h"

#include "app/certificates/CertificateListText.h"
#include "app/configuration/MailAccounts.h"
#include "app/language/CDialogLanguage.h"
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/language/ProgramResources.h"
#include "app/language/ReportTemplates.h"
#include "app/mail/CEnvioEmail.h"
#include "app/mail/MailTexts.h"
#include "app/services/LongOperation.h"
#include "app/signing/CDialogWeb.h"
#include "app/signing/CNewSignDetails.h"
#include "app/signing/OutputNames.h"
#include "app/signing/SigningMails.h"
#include "app/signing/SigningRules.h"
#include "bridge/certificate/EnrollmentChains.h"
#include "domain/CertificateOids.h"
#include "domain/CertificateText.h"
#include "domain/SignedFile.h"
#include "platform/EnvironmentFolders.h"
#include "platform/Path.h"
#include "platform/ProcessShell.h"
#include "platform/Text.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

#include <chrono>
#include <thread>

namespace signing {

using namespace ids;
using bridge::Certificate::Chain::PrivateKeyCertificateChain;

namespace {

// Pause used by StepDone between steps of the signing procedure.
constexpr auto kStepPause = std::chrono::milliseconds(100);

// The frame, buttons, timeout and timer shared by all pages of the wizard.
ui::WizardLayout SigningLayout() {
    ui::WizardLayout layout;
    layout.frame = IDC_SIGN_FRAME;
    layout.next = IDC_SIGN_NEXT;
    layout.back = IDC_SIGN_BACK;
    layout.timeoutMs = kWizardTimeoutMs;
    layout.timerId = kWizardTimer;
    return layout;
}

// The mark control beside a progress row.
int MarkOf(int row) {
    // kRowMail and any row not listed fall to the mail mark.
    switch (row) {
    case kRowStatus:
        return IDC_MARK_STATUS;
    case kRowAuthentication:
        return IDC_MARK_AUTHENTICATION;
    case kRowSignature:
        return IDC_MARK_SIGNATURE;
    case kRowTimestamp:
        return IDC_MARK_TIMESTAMP;
    case kRowSaving:
        return IDC_MARK_SAVING;
    default:
        return IDC_MARK_MAIL;
    }
}

// Fills the string's placeholder with the code in decimal; code 12 becomes "12".
std::string NumberedText(int number, int code) {
    return mail::FillPlaceholders(LangString(number), {std::to_string(code)});
}

} // namespace

CWizardDlgFirma::CWizardDlgFirma(SigningWizardContext context)
    : Wizard(ProgramResources().RequireDialog(IDD_SIGN_WIZARD), SigningLayout()),
      m_context(std::move(context)) {
    // The six plain pages are generic dialogs built from their own resource id. The browser page
    // and the web document page have their own classes. Only the web document page's pointer is
    // kept, because Load and its path getters are needed later.
    for (int page : {IDD_SIGN_DOCUMENT_PAGE, IDD_SIGN_INVOICE_PAGE, IDD_SIGN_CERTIFICATE_PAGE,
                     IDD_SIGN_PASSWORD_PAGE, IDD_SIGN_OUTPUT_PAGE, IDD_SIGN_END_PAGE})
        AddPage<CDialogLanguage>(page, page);
    AddPage<CDialogWeb>(IDD_WEB_PAGE);
    m_webPage = &AddPage<CFirmaWeb>(IDD_WEB_DOCUMENT_PAGE, m_context.services, m_context.home);

    Page(IDD_SIGN_DOCUMENT_PAGE)->On(IDC_SIGN_VIEW_DOCUMENT, ui::Notify::Click, [this] {
        OnViewDocument();
    });
    // "Siguiente" is enabled only while a certificate row is selected. A double click advances as
    // if it were pressed.
    Page(IDD_SIGN_CERTIFICATE_PAGE)->On(IDC_SIGN_CERTIFICATES, ui::Notify::SelectionChange, [this] {
        EnableControl(IDC_SIGN_NEXT,
                      Page(IDD_SIGN_CERTIFICATE_PAGE)->Selection(IDC_SIGN_CERTIFICATES) >= 0);
    });
    Page(IDD_SIGN_CERTIFICATE_PAGE)->On(IDC_SIGN_CERTIFICATES, ui::Notify::DoubleClick, [this] {
        Next();
    });
    Page(IDD_SIGN_OUTPUT_PAGE)->On(IDC_SIGN_OUTPUT_BROWSE, ui::Notify::Click, [this] {
        OnBrowseOutput();
    });
    Page(IDD_SIGN_OUTPUT_PAGE)->On(IDC_SIGN_ORIGINAL_BROWSE, ui::Notify::Click, [this] {
        OnBrowseOriginal();
    });
    Page(IDD_SIGN_END_PAGE)->On(IDC_SIGN_DETAILS, ui::Notify::Click, [this] { OnDetails(); });
    Page(IDD_SIGN_END_PAGE)->On(IDC_SIGN_MAIL, ui::Notify::Click, [this] { OnSendByMail(); });
    On(IDC_SIGN_PRINT, ui::Notify::Click,
       [this] { (void)Page(IDD_WEB_PAGE)->Print(IDC_WEB_BROWSER); });
}

CWizardDlgFirma::~CWizardDlgFirma() = default;

void CWizardDlgFirma::Message(int number, int icon) {
    ui::ShowMessageBox(this, LangString(number), ui::MessageButtons::Ok,
                       static_cast<ui::MessageIcon>(icon));
}

// Preparation --------------------------------------------------------------

bool CWizardDlgFirma::ExtendSignedFile(const std::string& path) {
    // The settings switch to extending before the file is opened, so even on failure the output
    // path equals the input and extending is set.
    m_settings.existingSignedFile = path;
    m_settings.outputPath = path;
    m_settings.extending = true;
    domain::SignedFile file;
    if (file.Open(m_context.services->signatureService(), path) != domain::Outcome::Ok) {
        Message(ids::IDS_NOT_SIGNED_FILE, int(ui::MessageIcon::Error));
        return false;
    }
    if (file.ListSignatures() != domain::Outcome::Ok) {
        Message(ids::IDS_NO_SIGNATURES, int(ui::MessageIcon::Error));
        return false;
    }
    // A first signature that does not verify only warns; extraction of the content still goes on.
    if (!file.Verifies(0))
        Message(ids::IDS_BAD_SIGNATURE, int(ui::MessageIcon::Error));
    const auto contentName = file.ContentFileName();
    if (!contentName)
        return false;
    // The name comes from the signed file: only its last element is used,
    // so it cannot lead out of the temporary folder.
    const std::string name = platform::FileNameOf(*contentName);
    auto temp = platform::TemporaryFolder();
    if (name.empty() || name == "." || name == ".." || !temp)
        return false;
    // The name is appended directly to the temporary folder path. The extracted content becomes
    // the document that is shown and signed.
    m_settings.document = *temp + name;
    return file.SaveContent(m_settings.document) == domain::Outcome::Ok;
}

bool CWizardDlgFirma::ExtendDetachedSignature(const std::string& signature,
                                              const std::string& original) {
    // The signature file is both document and output. True only when the pair opens, lists and its
    // first signature verifies. Unlike ExtendSignedFile, nothing is shown on failure.
    m_settings.document = signature;
    m_settings.detachedOriginal = original;
    m_settings.outputPath = signature;
    m_settings.extending = true;
    m_settings.detachedPairGiven = true;
    domain::SignedFile file;
    return file.Open(m_context.services->signatureService(), signature, original) ==
               domain::Outcome::Ok &&
           file.ListSignatures() == domain::Outcome::Ok && file.Verifies(0);
}

void CWizardDlgFirma::SetWebMode(std::string path, std::string origin) {
    // Web mode turns invoice mode off. The document itself is decided in OnWizardInit, once the
    // web page has loaded the file.
    m_settings.webDocument = std::move(path);
    m_settings.webMode = true;
    m_settings.invoiceMode = false;
    m_webOrigin = std::move(origin);
}

// Initialisation -----------------------------------------------------------

void CWizardDlgFirma::OnWizardInit() {
    WizardSettings& s = m_settings;
    BringToForeground();
    if (s.webMode) {
        m_webPage->SetOrigin(m_webOrigin);
        // Only a received file that loads with the success code is extended in place. Otherwise it
        // is signed as a new document. In both cases the document becomes the path the page
        // settled on: the extracted content when there was one.
        if (m_webPage->Load(s.webDocument) == bridge::kSuccess) {
            s.extending = true;
            s.existingSignedFile = m_webPage->ReceivedPath();
            s.outputPath = m_webPage->ReceivedPath();
        }
        s.document = m_webPage->DocumentPath();
    }
    ui::Dialog& document = *Page(IDD_SIGN_DOCUMENT_PAGE);
    document.SetText(IDC_SIGN_DOCUMENT, s.document);
    // The invoice box is usable only with the invoice tool present and kNoInvoiceCheck off. It
    // starts checked only when usable and invoice mode is already set.
    const bool invoiceCheck = s.invoiceToolPresent && !s.SwitchOn(kNoInvoiceCheck);
    document.EnableControl(IDC_SIGN_INVOICE, invoiceCheck);
    document.SetCheck(IDC_SIGN_INVOICE, invoiceCheck && s.invoiceMode);
    // A detached pair handed in by the caller forces the enveloping box unchecked. A PDF signature
    // or kNoEnvelopingCheck locks it.
    document.SetCheck(IDC_SIGN_ENVELOPING, s.enveloping && !s.detachedPairGiven);
    document.EnableControl(IDC_SIGN_ENVELOPING, !s.pdfSignature && !s.SwitchOn(kNoEnvelopingCheck));
    document.EnableControl(IDC_SIGN_VIEW_DOCUMENT, !s.SwitchOn(kNoViewDocument));

    FillCertificateList();
    ui::Dialog& output = *Page(IDD_SIGN_OUTPUT_PAGE);
    // The original-file fields only matter for a detached signature, so they are hidden while
    // enveloping.
    for (int id : {IDC_SIGN_ORIGINAL_LABEL, IDC_SIGN_ORIGINAL, IDC_SIGN_ORIGINAL_BROWSE})
        output.ShowControl(id, !s.enveloping);
    ui::Dialog& end = *Page(IDD_SIGN_END_PAGE);
    // The mail row is shown for invoice mode or for a preset invoice address; StepDocument
    // revisits it from the checkbox alone.
    const bool mailRow = s.invoiceMode || !s.invoiceMailAddress.empty();
    end.ShowControl(IDC_ROW_MAIL, mailRow);
    end.ShowControl(IDC_MARK_MAIL, mailRow);
    ui::Dialog& invoice = *Page(IDD_SIGN_INVOICE_PAGE);
    invoice.SetText(IDC_SIGN_INVOICE_NUMBER, s.invoiceNumber);
    invoice.SetText(IDC_SIGN_INVOICE_MAIL, s.invoiceMailAddress);
    invoice.EnableControl(IDC_SIGN_INVOICE_NUMBER, !s.SwitchOn(kFixedInvoiceValues));
    invoice.EnableControl(IDC_SIGN_INVOICE_MAIL, !s.SwitchOn(kFixedInvoiceValues));

    // When extending, the preparation calls already set the output. Only a new document derives
    // its output paths from the document, and only then is documentIsPdf decided.
    if (s.extending) {
        s.interpretableOutputPath = s.existingSignedFile;
    } else {
        s.documentIsPdf = platform::LowerExtensionOf(s.document) == ".pdf";
        s.outputPath = InitialOutputPath(s.document);
        s.interpretableOutputPath = InitialInterpretablePath(s.document);
    }
    output.SetText(IDC_SIGN_OUTPUT, s.outputPath);
    output.SetText(IDC_SIGN_ORIGINAL, s.document);
    for (int id :
         {IDC_SIGN_OUTPUT, IDC_SIGN_OUTPUT_BROWSE, IDC_SIGN_ORIGINAL, IDC_SIGN_ORIGINAL_BROWSE})
        output.EnableControl(id, !s.SwitchOn(kFixedOutputPaths));
}

void CWizardDlgFirma::OnShowWindow(bool shown) {
    ui::Wizard::OnShowWindow(shown);
    TranslateDialogTexts(*this, IDD_SIGN_WIZARD);
    // Texts are translated after the base call. An empty configured title falls back to the
    // language string, or "Firma" when it has none.
    SetCaption(m_settings.title.empty() ? LangStringOr(ids::IDS_SIGNATURE_CAPTION, "Firma")
                                        : m_settings.title);
}

int CWizardDlgFirma::StartPage() const {
    // Web mode wins over contract mode; contract mode starts on the browser page.
    if (m_settings.webMode)
        return IDD_WEB_DOCUMENT_PAGE;
    return m_settings.contractMode ? IDD_WEB_PAGE : IDD_SIGN_DOCUMENT_PAGE;
}

// The certificate list ------------------------------------------------------

void CWizardDlgFirma::FillCertificateList() {
    ui::Dialog& page = *Page(IDD_SIGN_CERTIFICATE_PAGE);
    // Rebuilt from scratch with both indexes forgotten, so earlier selections and preselections
    // are dropped. If the store cannot be reloaded, the list stays empty.
    page.ClearItems(IDC_SIGN_CERTIFICATES);
    m_preselected = -1;
    m_selected = -1;
    if (m_chains.Reload(m_context.services->storeService()) != domain::Outcome::Ok)
        return;
    const ListContext context{m_settings.invoiceMode, m_pdfChosenEarlier, m_settings.documentIsPdf,
                              m_settings.enveloping};
    for (int i = 0; i < m_chains.Count(); ++i) {
        auto* chain = m_chains.Chain(i);
        if (chain == nullptr)
            continue;
        auto certificate = domain::MainCertificateOf(*chain);
        bridge::OwnedList certificates;
        (void)chain->getMainCertificateChain(certificates.out());
        ChainFacts facts;
        facts.selfSigned =
            dynamic_cast<bridge::Certificate::Enrollment::Chain::SelfSignedCertificateChain*>(
                chain) != nullptr;
        facts.certificates = certificates.size();
        facts.qualified = certificate && certificate->isQualified();
        // The row colour records whether ChainUsable accepts the chain in the current context.
        // StepCertificate later refuses rows drawn in the unusable colour.
        const ui::Color color = ChainUsable(facts, context) ? kUsableColor : kUnusableColor;
        std::string text =
            m_context.listText ? m_context.listText(*chain) : CertificateListText(*chain).text;
        page.AddItem(IDC_SIGN_CERTIFICATES, std::move(text), color.Packed(), color);
        // A qualified certificate whose identifier extension equals the configured one becomes
        // preselected; with several matches, the last one wins. An empty configured identifier
        // never preselects.
        if (facts.qualified && !m_settings.preselectedIdentifier.empty() &&
            domain::ExtensionText(*certificate, domain::oid::kCertificateIdentifier) ==
                m_settings.preselectedIdentifier)
            m_preselected = i;
    }
    // The first row is selected so "Siguiente" can start enabled.
    if (page.ItemCount(IDC_SIGN_CERTIFICATES) > 0)
        page.SetSelection(IDC_SIGN_CERTIFICATES, 0);
}

PrivateKeyCertificateChain* CWizardDlgFirma::SelectedChainProxy() {
    // A preselected certificate overrides the user's pick. With neither set, -1 is passed to
    // Chain.
    const int index = m_preselected >= 0 ? m_preselected : m_selected;
    return m_chains.Chain(index);
}

// Showing pages -------------------------------------------------------------

void CWizardDlgFirma::OnShowPage(int page) {
    // The button texts are reset on every page, since the final page turns "Siguiente" into
    // "Finalizar". Back is allowed when the history has a previous page or kBackOnFirstPage is on.
    SetText(IDC_SIGN_NEXT, LangStringOr(ids::IDS_NEXT, "Siguiente >>"));
    SetText(IDC_SIGN_BACK, LangStringOr(ids::IDS_BACK, "<< Anterior"));
    ShowControl(IDC_SIGN_PRINT, page == IDD_WEB_PAGE);
    EnableControl(IDC_SIGN_BACK, History().HasPrevious() || m_settings.SwitchOn(kBackOnFirstPage));
    switch (page) {
    case IDD_SIGN_DOCUMENT_PAGE:
        ShowDocumentPage();
        break;
    case IDD_WEB_PAGE:
        // The browser page shows the document itself.
        Page(IDD_WEB_PAGE)->Navigate(IDC_WEB_BROWSER, m_settings.document);
        break;
    case IDD_WEB_DOCUMENT_PAGE:
        // The path is copied each time the page is shown, then the alterable-content warning
        // appears unless switched off.
        m_settings.document = m_webPage->DocumentPath();
        if (!m_settings.SwitchOn(kNoAlterableWarning) && HasAlterableContent(m_settings.document))
            Message(ids::IDS_ALTERABLE_CONTENT, int(ui::MessageIcon::Warning));
        break;
    case IDD_SIGN_CERTIFICATE_PAGE:
        EnableControl(IDC_SIGN_NEXT, Page(page)->Selection(IDC_SIGN_CERTIFICATES) >= 0);
        break;
    case IDD_SIGN_OUTPUT_PAGE:
        // Interpretable output shows its own path in the same field that otherwise holds the
        // signature output.
        Page(page)->SetText(IDC_SIGN_OUTPUT, m_settings.interpretable
                                                 ? m_settings.interpretableOutputPath
                                                 : m_settings.outputPath);
        break;
    case IDD_SIGN_PASSWORD_PAGE:
        Page(page)->SetText(IDC_SIGN_PASSWORD, m_settings.password);
        Page(page)->SetFocus(IDC_SIGN_PASSWORD);
        break;
    case IDD_SIGN_END_PAGE:
        RunFinalPage();
        break;
    default:
        break;
    }
}

void CWizardDlgFirma::ShowDocumentPage() {
    ui::Dialog& page = *Page(IDD_SIGN_DOCUMENT_PAGE);
    // Interpretable output forces an enveloping signature and locks the box. Each warning from
    // DocumentWarnings appears as its own message box.
    if (m_settings.interpretable) {
        page.SetCheck(IDC_SIGN_ENVELOPING, true);
        page.EnableControl(IDC_SIGN_ENVELOPING, false);
    }
    for (int warning :
         DocumentWarnings(m_settings.document, m_settings.SwitchOn(kNoAlterableWarning)))
        Message(warning, int(ui::MessageIcon::Warning));
}

// "Siguiente >>" ------------------------------------------------------------

ui::WizardStep CWizardDlgFirma::Step(int page) {
    switch (page) {
    case IDD_WEB_PAGE:
        return m_settings.invoiceMode ? ui::WizardStep::To(IDD_SIGN_INVOICE_PAGE)
                                      : AfterInvoiceStep();
    case IDD_SIGN_DOCUMENT_PAGE:
        return StepDocument();
    case IDD_WEB_DOCUMENT_PAGE:
        // The web document page skips the document and invoice pages and goes straight to the
        // certificates.
        m_settings.document = m_webPage->DocumentPath();
        return ui::WizardStep::To(IDD_SIGN_CERTIFICATE_PAGE);
    case IDD_SIGN_INVOICE_PAGE:
        return StepInvoice();
    case IDD_SIGN_CERTIFICATE_PAGE:
        return StepCertificate();
    case IDD_SIGN_PASSWORD_PAGE:
        return StepPassword();
    case IDD_SIGN_OUTPUT_PAGE:
        return StepOutput();
    case IDD_SIGN_END_PAGE:
        // While the signature is being made, "Finalizar" does nothing.
        if (m_signing)
            return ui::WizardStep::Stay();
        // OK only for a saved signature: a caller that acts on OK (contract
        // mode deletes and mails) never mistakes a failure for one.
        return ui::WizardStep::Finish(SignatureSaved() ? ui::kIdOk : ui::kIdCancel);
    }
    return ui::WizardStep::Stay();
}

ui::WizardStep CWizardDlgFirma::AfterInvoiceStep() {
    // A preselected certificate skips the certificate page.
    return ui::WizardStep::To(m_preselected >= 0 ? IDD_SIGN_PASSWORD_PAGE
                                                 : IDD_SIGN_CERTIFICATE_PAGE);
}

ui::WizardStep CWizardDlgFirma::StepDocument() {
    WizardSettings& s = m_settings;
    ui::Dialog& page = *Page(IDD_SIGN_DOCUMENT_PAGE);
    s.enveloping = page.IsChecked(IDC_SIGN_ENVELOPING);
    ui::Dialog& output = *Page(IDD_SIGN_OUTPUT_PAGE);
    for (int id : {IDC_SIGN_ORIGINAL_LABEL, IDC_SIGN_ORIGINAL, IDC_SIGN_ORIGINAL_BROWSE})
        output.ShowControl(id, !s.enveloping);
    // A detached signature takes its path from DetachedOutputPath. A new enveloping signature with
    // a ".p7s" output gets ".slc" instead.
    if (!s.enveloping)
        s.outputPath = DetachedOutputPath(s.outputPath);
    else if (!s.extending && platform::LowerExtensionOf(s.outputPath) == ".p7s")
        s.outputPath = platform::ReplaceExtension(s.outputPath, ".slc"); // checked again
    s.invoiceMode = page.IsChecked(IDC_SIGN_INVOICE);
    // The list is refilled because invoice mode and enveloping feed the colouring context.
    FillCertificateList();
    ui::Dialog& end = *Page(IDD_SIGN_END_PAGE);
    end.ShowControl(IDC_ROW_MAIL, s.invoiceMode);
    end.ShowControl(IDC_MARK_MAIL, s.invoiceMode);
    return s.invoiceMode ? ui::WizardStep::To(IDD_SIGN_INVOICE_PAGE) : AfterInvoiceStep();
}

ui::WizardStep CWizardDlgFirma::StepInvoice() {
    ui::Dialog& page = *Page(IDD_SIGN_INVOICE_PAGE);
    const std::string number = page.Text(IDC_SIGN_INVOICE_NUMBER);
    const std::string address = page.Text(IDC_SIGN_INVOICE_MAIL);
    // The invoice number is checked before the address. Nothing is stored until both are filled.
    if (number.empty()) {
        Message(ids::IDS_NO_INVOICE_NUMBER, int(ui::MessageIcon::None));
        return ui::WizardStep::Stay();
    }
    if (address.empty()) {
        Message(ids::IDS_NO_INVOICE_MAIL, int(ui::MessageIcon::None));
        return ui::WizardStep::Stay();
    }
    m_settings.invoiceNumber = number;
    m_settings.invoiceMailAddress = address;
    return AfterInvoiceStep();
}

ui::WizardStep CWizardDlgFirma::StepCertificate() {
    ui::Dialog& page = *Page(IDD_SIGN_CERTIFICATE_PAGE);
    const int selection = page.Selection(IDC_SIGN_CERTIFICATES);
    if (selection < 0)
        return ui::WizardStep::Stay();
    // A row drawn in the unusable colour cannot be chosen, even though it is selectable in the
    // list.
    if (page.ItemColor(IDC_SIGN_CERTIFICATES, selection) == kUnusableColor) {
        Message(ids::IDS_NOT_FOR_SIGNING, int(ui::MessageIcon::None));
        return ui::WizardStep::Stay();
    }
    m_selected = selection;
    // For a PDF, SignsInsidePdf decides from the certificate whether the signature goes inside the
    // PDF. If so, contract mode turns off, the output becomes PdfOutputPath, and
    // m_pdfChosenEarlier feeds later list refills. Otherwise the output extension becomes ".slc".
    if (m_settings.documentIsPdf) {
        auto* chain = SelectedChainProxy();
        auto certificate = chain != nullptr ? domain::MainCertificateOf(*chain) : nullptr;
        const bool qualified = certificate && certificate->isQualified();
        const bool allows = certificate && certificate->allowsWindowsActivation();
        if (SignsInsidePdf(qualified, allows)) {
            m_settings.pdfSignature = true;
            m_settings.contractMode = false;
            m_settings.outputPath = PdfOutputPath(m_settings.document);
            m_pdfChosenEarlier = true;
        } else {
            m_settings.pdfSignature = false;
            m_settings.outputPath = platform::ReplaceExtension(m_settings.outputPath, ".slc");
        }
    }
    return ui::WizardStep::To(IDD_SIGN_PASSWORD_PAGE);
}

ui::WizardStep CWizardDlgFirma::StepPassword() {
    m_settings.password = Page(IDD_SIGN_PASSWORD_PAGE)->Text(IDC_SIGN_PASSWORD);
    auto* chain = SelectedChainProxy();
    auto* store = m_context.services->storeService();
    // The password is tested by asking the store to change it to itself. Only a success code
    // counts as correct, and a missing chain or store counts as wrong.
    const int code = chain != nullptr && store != nullptr
                         ? store->changePassword(chain, m_settings.password, m_settings.password)
                         : bridge::kOtherFailure;
    if (code == bridge::kSuccess)
        return ui::WizardStep::To(IDD_SIGN_OUTPUT_PAGE);
    ++m_settings.wrongPasswords;
    Message(ids::IDS_WRONG_PASSWORD, int(ui::MessageIcon::Error));
    // After kMostWrongPasswords failures the wizard ends with cancel and records why in
    // m_endedByWrongPasswords.
    if (m_settings.wrongPasswords >= kMostWrongPasswords) {
        m_endedByWrongPasswords = true;
        return ui::WizardStep::Finish(ui::kIdCancel);
    }
    return ui::WizardStep::Stay();
}

ui::WizardStep CWizardDlgFirma::StepOutput() {
    ui::Dialog& page = *Page(IDD_SIGN_OUTPUT_PAGE);
    std::string name = page.Text(IDC_SIGN_OUTPUT);
    if (name.empty()) {
        Message(ids::IDS_NO_FILE_NAME, int(ui::MessageIcon::Error));
        return ui::WizardStep::Stay();
    }
    // Except for a PDF signature, the name is corrected for its kind and written back so the user
    // sees it. Both output paths then take the same name.
    if (!m_settings.pdfSignature) {
        name = CorrectedOutputName(name, m_settings.interpretable ? OutputKind::Interpretable
                                                                  : OutputKind::Signature);
        page.SetText(IDC_SIGN_OUTPUT, name);
    }
    m_settings.outputPath = name;
    m_settings.interpretableOutputPath = name;
    return ui::WizardStep::To(IDD_SIGN_END_PAGE);
}

// The final page --------------------------------------------------------------

void CWizardDlgFirma::SetMark(int row, Mark mark) {
    // The picture number also serves as the string number of its description.
    const int picture = mark == Mark::Done     ? ids::IDB_MARK_DONE
                        : mark == Mark::Failed ? ids::IDB_MARK_FAILED
                                               : ids::IDB_MARK_PENDING;
    if (const ui::Image* image = ProgramResources().Bitmap(picture)) {
        // The state in words as well as in colour (string of the picture's number).
        ui::Image mark = *image;
        mark.description = LangString(picture);
        Page(IDD_SIGN_END_PAGE)->SetImage(MarkOf(row), std::move(mark));
    }
    // Repainted even when the bitmap is missing, so earlier mark changes still show.
    Repaint();
}

void CWizardDlgFirma::ReportError(int message, int code) {
    ui::ShowMessageBox(this, NumberedText(message, code));
}

void CWizardDlgFirma::StepDone() {
    KeepResponsive();
    std::this_thread::sleep_for(kStepPause);
}

void CWizardDlgFirma::RunFinalPage() {
    WizardSettings& s = m_settings;
    // Navigation and cancel are blocked while signing; they come back only as "Finalizar" at the
    // end.
    EnableControl(IDC_SIGN_NEXT, false);
    EnableControl(IDC_SIGN_BACK, false);
    ShowControl(ui::kIdCancel, false);
    ui::Dialog& end = *Page(IDD_SIGN_END_PAGE);
    ui::Dialog& output = *Page(IDD_SIGN_OUTPUT_PAGE);
    m_originalCopy.clear();
    end.ShowControl(IDC_SIGN_SEND_ORIGINAL, !s.enveloping);
    if (!s.enveloping) {
        end.SetCheck(IDC_SIGN_SEND_ORIGINAL, true);
        // A detached signature copies the original to the path in the output page's field. That
        // path is kept for the mail dialog.
        m_originalCopy = output.Text(IDC_SIGN_ORIGINAL);
    }
    // Every mark starts pending; the procedure and the mail step change them.
    for (int row :
         {kRowStatus, kRowAuthentication, kRowSignature, kRowTimestamp, kRowSaving, kRowMail})
        SetMark(row, Mark::Pending);

    SigningJob job;
    job.document = s.document;
    job.outputPath = s.outputPath;
    job.interpretableOutputPath = s.interpretableOutputPath;
    job.existingSignedFile = s.existingSignedFile;
    job.detachedOriginal = s.detachedOriginal;
    job.originalCopyPath = m_originalCopy;
    job.enveloping = s.enveloping;
    job.extending = s.extending;
    job.detachedPairGiven = s.detachedPairGiven;
    job.pdfSignature = s.pdfSignature;
    job.interpretable = s.interpretable;
    job.responderName = ResponderNameFor(s.responderName, s.invoiceMode);
    job.password = s.password;
    // Without a temporary folder the rendering path stays empty.
    if (auto temp = platform::TemporaryFolder())
        job.renderingPath = *temp + "temp.html";
    job.reportTemplate = ::SignatureReportTemplate();

    PrivateKeyCertificateChain* chain = SelectedChainProxy();
    auto* service = m_context.services->signatureService();
    SigningResult result;
    // m_signing is set around the procedure so Step keeps the final page open while it runs.
    m_signing = true;
    if (chain != nullptr && service != nullptr)
        result = RunLongOperation(
            this, [&] { return RunSigningProcedure(*service, *chain, job, *this); });
    else
        ReportError(kMessageInitFailed, bridge::kOtherFailure);
    m_signing = false;
    m_status = result.status;
    m_signedData = std::move(result.data);
    m_rendered = result.rendered;

    // Mail is sent only when something was signed and either invoice mode or an address asks for
    // it. Its mark reflects SendMails.
    if (m_status != SigningStatus::NotSigned && (s.invoiceMode || !s.invoiceMailAddress.empty()))
        SetMark(kRowMail, SendMails() ? Mark::Done : Mark::Failed);

    SetText(IDC_SIGN_NEXT, LangStringOr(ids::IDS_FINISH, "Finalizar"));
    EnableControl(IDC_SIGN_NEXT, true);
    end.EnableControl(IDC_SIGN_HINT_DETAILS, true);
    end.EnableControl(IDC_SIGN_HINT_FINISH, true);
    // Details need a non-PDF signature, signed data and a rendering; mail needs any signed status.
    end.EnableControl(IDC_SIGN_DETAILS, !s.pdfSignature && m_signedData != nullptr && m_rendered);
    end.EnableControl(IDC_SIGN_MAIL, m_status != SigningStatus::NotSigned);
    end.ShowControl(IDC_SIGN_NO_TIMESTAMP, m_status == SigningStatus::SignedWithoutTimestamp);
    end.ShowControl(IDC_SIGN_NOT_SIGNED, m_status == SigningStatus::NotSigned);
    Repaint();
}

bool CWizardDlgFirma::SendMails() {
    WizardMail mail;
    mail.account = mail::ReadInvoiceMailRecord();
    mail.to = m_settings.invoiceMailAddress;
    // The attachment is the interpretable output when chosen, otherwise the signature output, plus
    // the configured extra file when set.
    mail.attachments = {m_settings.interpretable ? m_settings.interpretableOutputPath
                                                 : m_settings.outputPath};
    if (!m_settings.extraAttachment.empty())
        mail.attachments.push_back(m_settings.extraAttachment);
    mail.invoiceNumber = m_settings.invoiceNumber;
    // The signer fields are filled only when a chain and its main certificate are available;
    // otherwise they stay as WizardMail leaves them.
    if (auto* chain = SelectedChainProxy()) {
        if (auto certificate = domain::MainCertificateOf(*chain)) {
            mail.signer.commonName = domain::SubjectText(*certificate, domain::oid::kCommonName);
            mail.signer.represented1 =
                domain::ExtensionText(*certificate, domain::oid::kRepresentation[0]);
            mail.signer.represented2 =
                domain::ExtensionText(*certificate, domain::oid::kRepresentation[1]);
            mail.signer.represented3 =
                domain::ExtensionText(*certificate, domain::oid::kRepresentation[2]);
        }
    }
    mail.endpoint = m_context.mailEndpoint;
    // Invoice mode sends the invoice mail; otherwise the document mail goes to the preset address.
    return m_settings.invoiceMode ? SendInvoiceMail(mail) : SendDocumentMail(mail);
}

void CWizardDlgFirma::OnTimeout(int page) {
    // A timeout is ignored on the output page, only stops the timer on the final page, and cancels
    // the wizard on any other page.
    if (page == IDD_SIGN_OUTPUT_PAGE)
        return;
    if (page == IDD_SIGN_END_PAGE) {
        KillTimer(kWizardTimer);
        return;
    }
    EndDialog(ui::kIdCancel);
}

// Buttons of the pages --------------------------------------------------------

void CWizardDlgFirma::OnViewDocument() {
    if (m_context.home.empty()) {
        ui::ShowMessageBox(this,
                           LangStringOr(ids::IDS_NO_HOME, "Can't determine application home"));
        return;
    }
    (void)platform::OpenWithShell(m_context.home + "/jre/import", m_settings.document);
}

void CWizardDlgFirma::OnBrowseOutput() {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Save;
    request.title = LangString(ids::IDS_SAVE_AS);
    // The filter and default extension follow the enveloping choice. The chosen name only fills
    // the field; StepOutput reads and corrects it later.
    request.filter = m_settings.enveloping
                         ? LangString(ids::IDS_SIGNED_FILES) + " (*.slc)|*.slc||"
                         : LangString(ids::IDS_SIGNATURE_FILES) + " (*.p7s)|*.p7s||";
    request.defaultExtension = m_settings.enveloping ? "*.slc" : "*.p7s";
    request.overwritePrompt = true;
    if (auto chosen = ui::ChooseFile(this, request))
        Page(IDD_SIGN_OUTPUT_PAGE)->SetText(IDC_SIGN_OUTPUT, *chosen);
}

void CWizardDlgFirma::OnBrowseOriginal() {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Save;
    request.title = LangString(ids::IDS_SAVE_AS);
    request.filter = LangString(ids::IDS_ALL_FILES) + " (*.*)|*.*||";
    request.overwritePrompt = true;
    // The chosen path fills the original field, which RunFinalPage reads as the copy path.
    if (auto chosen = ui::ChooseFile(this, request))
        Page(IDD_SIGN_OUTPUT_PAGE)->SetText(IDC_SIGN_ORIGINAL, *chosen);
}

void CWizardDlgFirma::OnDetails() {
    if (!m_signedData)
        return;
    auto temp = platform::TemporaryFolder();
    // The same temporary "temp.html" path that RunFinalPage gives the job as its rendering path.
    CNewSignDetails details(m_context.services->signatureService(), m_signedData.get(),
                            temp ? *temp + "temp.html" : std::string());
    (void)details.DoModal(this);
}

void CWizardDlgFirma::OnSendByMail() {
    mail::CEnvioEmail dialog;
    dialog.SetFirstAttachment(m_settings.interpretable ? m_settings.interpretableOutputPath
                                                       : m_settings.outputPath);
    // The original is attached only when its box is checked and RunFinalPage recorded a copy path,
    // which happens only for a detached signature.
    if (Page(IDD_SIGN_END_PAGE)->IsChecked(IDC_SIGN_SEND_ORIGINAL) && !m_originalCopy.empty())
        dialog.SetSecondAttachment(m_originalCopy);
    dialog.SetEndpoint(m_context.mailEndpoint);
    (void)dialog.DoModal(this);
}

} // namespace signing
