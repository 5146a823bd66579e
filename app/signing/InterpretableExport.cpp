/*
 * Exports signed data to an HTML file chosen by the user. SaveDialogRequest builds the save-dialog
 * request, SaveAsInterpretableSignature passes it to ChooseFile and exports into the chosen UTF-16
 * path, and ShowReportFailure reports a nonzero engine code with that code filled into the
 * message.
 */
#include "app/signing/InterpretableExport.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/mail/MailTexts.h"
#include "platform/Text.h"
#include "ui/Cursor.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

namespace signing {

void ShowReportFailure(ui::Dialog* owner, int code) {
    // The code is the only placeholder value, so the message shows the engine's number as it is.
    ui::ShowMessageBox(
        owner, mail::FillPlaceholders(LangString(ids::IDS_REPORT_FAILED), {std::to_string(code)}));
}

ui::FileDialogRequest SaveDialogRequest(std::string title, std::string filter,
                                        std::string proposedName) {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Save;
    request.title = std::move(title);
    request.filter = std::move(filter);
    request.proposedName = std::move(proposedName);
    // Asking before replacing is part of every request built here, so callers never have to set
    // it.
    request.overwritePrompt = true;
    return request;
}

void SaveAsInterpretableSignature(ui::Dialog* owner, bridge::Signature::SignatureService* service,
                                  const bridge::Signature::Data::SignedData* data,
                                  const std::string& proposedName) {
    const auto chosen = ui::ChooseFile(
        owner, SaveDialogRequest(
                   LangStringOr(ids::IDS_SAVE_INTERPRETABLE, "Guardar como Firma Interpretable"),
                   LangString(ids::IDS_INTERPRETABLE_FILTER) + " (*.html)|*.html||", proposedName));
    // A cancelled dialog or a missing service ends quietly, without any message.
    if (!chosen || service == nullptr)
        return;
    int code;
    {
        // The wait cursor lives only in this block, so it is restored before any failure message
        // box opens.
        ui::WaitCursor wait;
        code = service->exportToHTMLDoc(data, platform::Utf8ToUtf16(*chosen));
    }
    // Only a nonzero code counts as a failure; zero means the file was written.
    if (code != 0)
        ShowReportFailure(owner, code);
}

} // namespace signing
