#include "app/signing/InterpretableExport.h"

#include "app/language/LanguageLookup.h"
#include "app/mail/MailTexts.h"
#include "platform/Text.h"
#include "ui/Cursor.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

namespace signing {

namespace {
constexpr int kSaveTitle = 1140;
constexpr int kInterpretableFilter = 315;
constexpr int kReportFailed = 265;
} // namespace

void ShowReportFailure(ui::Dialog* owner, int code) {
    ui::ShowMessageBox(owner,
                       mail::FillPlaceholders(LangString(kReportFailed), {std::to_string(code)}));
}

void SaveAsInterpretableSignature(ui::Dialog* owner, bridge::Signature::SignatureService* service,
                                  const bridge::Signature::Data::SignedData* data,
                                  const std::string& proposedName) {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Save;
    request.title = LangStringOr(kSaveTitle, "Guardar como Firma Interpretable");
    request.filter = LangString(kInterpretableFilter) + " (*.html)|*.html||";
    request.proposedName = proposedName;
    request.overwritePrompt = true;
    const auto chosen = ui::ChooseFile(owner, request);
    if (!chosen || service == nullptr)
        return;
    int code;
    {
        ui::WaitCursor wait;
        code = service->exportToHTMLDoc(data, platform::Utf8ToUtf16(*chosen));
    }
    if (code != 0)
        ShowReportFailure(owner, code);
}

} // namespace signing
