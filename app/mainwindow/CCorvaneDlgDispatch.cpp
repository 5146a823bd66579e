// DispatchFile and ApplyInvoiceAnswer: how the main window routes one file.
#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/mainwindow/CActionsDlg.h"
#include "app/mainwindow/CCorvaneDlg.h"
#include "app/mainwindow/FileKind.h"
#include "app/mainwindow/InvoiceAnswer.h"
#include "app/services/CorvaneServices.h"
#include "domain/SignedFile.h"
#include "platform/Text.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

#include <filesystem>
#include <fstream>

namespace {

// Directories are rejected first; for anything else, a successful open is the whole readability
// test.
bool OpensForReading(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}

// An HTML file that the engine reads as signed data is an interpretable
// signed document.
bool IsInterpretableSignedDocument(CorvaneServices& services, const std::string& path) {
    // Any outcome other than Ok, including an open that fails, means the HTML is treated as a
    // plain document to sign.
    domain::SignedFile file;
    return file.Open(services.signatureService(), path) == domain::Outcome::Ok;
}

} // namespace

bool CCorvaneDlg::ChooseOriginal(std::string& original) {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Open;
    request.title = LangString(ids::IDS_CHOOSE_ORIGINAL);
    request.filter = LangString(ids::IDS_ALL_FILES) + " (*.*)|*.*||";
    request.defaultExtension = "*.*";
    auto chosen = ui::ChooseFile(this, request);
    if (!chosen)
        return false;
    original = *chosen;
    return true;
}

SigningOutcome CCorvaneDlg::RunWizard(SigningRequest request) {
    // The invoice flag comes from the current mode, which ApplyInvoiceAnswer sets to invoice only
    // while it dispatches.
    request.invoiceMode = m_mode == ModeInvoice;
    const SigningOutcome outcome = m_workflows.runSigningWizard(*this, m_services, request);
    // Going back from the first page reopens the invoice tool, with reopen set to true.
    if (outcome == SigningOutcome::BackOnFirstPage)
        RunTool(m_invoiceToolCommand, true);
    return outcome;
}

void CCorvaneDlg::DispatchFile(const std::string& path, const std::string& invoiceNumber,
                               const std::string& invoiceMailAddress, bool interpretable,
                               const std::string& extraAttachment, const std::string& responderName,
                               const std::string& switches) {
    SigningRequest request;
    request.responderName = responderName;
    request.invoiceToolPresent = m_invoiceToolPresent;
    // An empty switch string marks the switches as not given, so the wizard can tell that case
    // apart from switches that parse to nothing.
    request.switchesGiven = !switches.empty();
    request.switches = OptionSwitches(switches);
    request.interpretable = interpretable;
    request.extraAttachment = extraAttachment;

    const FileKind kind = FileKindOf(path);
    const bool interpretableSigned =
        kind == FileKind::Html && IsInterpretableSignedDocument(m_services, path);

    // A file that is already signed could be either verified or signed again, so the user is
    // asked. Cancelling the question does nothing.
    if (kind == FileKind::EnvelopedSigned || kind == FileKind::DetachedSignature ||
        interpretableSigned) {
        CActionsDlg actions;
        if (actions.DoModal(this) != ui::kIdOk)
            return;
        if (actions.Choice() == CActionsDlg::Action::Verify) {
            VerificationRequest verification{path, {}, interpretableSigned};
            // A detached signature cannot be verified without its original; cancelling the file
            // choice abandons the verification.
            if (kind == FileKind::DetachedSignature && !ChooseOriginal(verification.original))
                return;
            m_workflows.verifySignedFile(*this, m_services, verification);
            return;
        }
        // Adding a signature needs the signed file to be readable; otherwise the user is told it
        // cannot be signed.
        if (!OpensForReading(path)) {
            ui::ShowMessageBox(this, LangString(ids::IDS_CANNOT_SIGN));
            return;
        }
        if (kind == FileKind::DetachedSignature) {
            if (!ChooseOriginal(request.original))
                return;
            request.detachedSignature = path;
            // Only the detached-signature path reports a refusal from the wizard; the other paths
            // ignore the outcome.
            if (RunWizard(request) == SigningOutcome::Refused)
                ui::ShowMessageBox(this, LangString(ids::IDS_CANNOT_SIGN));
            return;
        }
        request.signedFile = path;
        // A signed HTML file is always marked interpretable, whatever the caller passed.
        if (interpretableSigned)
            request.interpretable = true;
        RunWizard(request);
        return;
    }

    // A document to sign.
    if (!OpensForReading(path)) {
        ui::ShowMessageBox(this, LangString(ids::IDS_CANNOT_SIGN));
        return;
    }
    request.document = path;
    // The invoice number and mail address are passed on only for a plain document, never for an
    // already signed file.
    request.invoiceNumber = invoiceNumber;
    request.invoiceMailAddress = invoiceMailAddress;
    RunWizard(request);
}

void CCorvaneDlg::ApplyInvoiceAnswer(const std::string& answer) {
    // An answer that does not parse is ignored, and the mode is left unchanged.
    const auto fields = ParseInvoiceAnswer(answer);
    if (!fields)
        return;
    // The mode is invoice only during this dispatch, then set to signature even if it was invoice
    // before. For example, an answer arriving in invoice mode still leaves the window in signature
    // mode afterwards.
    m_mode = ModeInvoice;
    DispatchFile(fields->document, fields->invoiceNumber, fields->mailAddress,
                 fields->interpretable, fields->extraAttachment, fields->responderName,
                 fields->switches);
    m_mode = ModeSignature;
}
