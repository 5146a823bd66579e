#include "app/signing/CNewSignDetails.h"

#include "app/language/CorvaneIds.h"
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
constexpr const char* kProposedName = "firmainterpretada.html";
} // namespace

CNewSignDetails::CNewSignDetails(bridge::Signature::SignatureService* service,
                                 const bridge::Signature::Data::SignedData* data,
                                 std::string rendering)
    : CDialogLanguage(ids::IDD_NEW_SIGN_DETAILS), m_service(service), m_data(data),
      m_rendering(std::move(rendering)) {
    On(ids::IDC_DETAILS_PRINT, ui::Notify::Click, [this] { (void)Print(ids::IDC_WEB_BROWSER); });
    On(ids::IDC_DETAILS_SAVE_HTML, ui::Notify::Click, [this] { OnSaveInterpretable(); });
    On(ids::IDC_DETAILS_CLOSE, ui::Notify::Click, [this] { EndDialog(ui::kIdCancel); });
}

void CNewSignDetails::OnInitDialog() {
    Navigate(ids::IDC_WEB_BROWSER, m_rendering);
}

void CNewSignDetails::OnSaveInterpretable() {
    ui::FileDialogRequest request;
    request.mode = ui::FileDialogMode::Save;
    request.title = LangStringOr(kSaveTitle, "Guardar como Firma Interpretable");
    request.filter = LangString(kInterpretableFilter) + " (*.html)|*.html||";
    request.proposedName = kProposedName;
    request.overwritePrompt = true;
    const auto chosen = ui::ChooseFile(this, request);
    if (!chosen || m_service == nullptr)
        return;
    int code;
    {
        ui::WaitCursor wait;
        code = m_service->exportToHTMLDoc(m_data, platform::Utf8ToUtf16(*chosen));
    }
    if (code != 0)
        ui::ShowMessageBox(
            this, mail::FillPlaceholders(LangString(kReportFailed), {std::to_string(code)}));
}

} // namespace signing
