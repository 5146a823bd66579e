/*
 * Builds the two HTML reports of a signed item and shows them one at a time in a single browser
 * control. The user can print the shown report, save the signed content, or export an
 * interpretable signature. The constructor wires every button. The two radio buttons only switch
 * the browser between the report paths that MakeReports fills in. MakeReports may run before the
 * window exists, since its results are read through the path getters. It therefore navigates only
 * when the dialog is created, and m_reportsMade turns the later call from OnInitDialog into a
 * no-op.
 */
#include "app/signing/CDetalleFirma.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/language/ReportTemplates.h"
#include "app/mail/MailTexts.h"
#include "app/signing/InterpretableExport.h"
#include "platform/ApplicationHome.h"
#include "platform/Text.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

namespace signing {

CDetalleFirma::CDetalleFirma(bridge::Signature::SignatureService* service,
                             const bridge::Signature::Data::SignedData* data,
                             std::string contentName)
    : CDialogLanguage(ids::IDD_SIGNATURE_DETAILS), m_service(service), m_data(data),
      m_contentName(std::move(contentName)) {
    // Both radio buttons reuse the one report control. When MakeReports found no home, both paths
    // are empty and the control is sent an empty path.
    On(ids::IDC_DETAILS_VERIFICATION, ui::Notify::Click,
       [this] { Navigate(ids::IDC_DETAILS_REPORT, m_verificationReport); });
    On(ids::IDC_DETAILS_SIGNATURE, ui::Notify::Click,
       [this] { Navigate(ids::IDC_DETAILS_REPORT, m_signatureReport); });
    On(ids::IDC_DETAILS_PRINT, ui::Notify::Click, [this] { (void)Print(ids::IDC_DETAILS_REPORT); });
    On(ids::IDC_DETAILS_SAVE_CONTENT, ui::Notify::Click, [this] { OnSaveContent(); });
    On(ids::IDC_DETAILS_SAVE_HTML, ui::Notify::Click, [this] { OnSaveInterpretable(); });
    On(ids::IDC_DETAILS_CLOSE, ui::Notify::Click, [this] { EndDialog(ui::kIdCancel); });
}

void CDetalleFirma::MakeReports() {
    // The flag is set before the home check, so a missing home also ends all later attempts:
    // further calls return at once and both paths stay empty.
    if (m_reportsMade || m_service == nullptr)
        return;
    m_reportsMade = true;
    const std::string home = platform::ApplicationHome();
    if (home.empty())
        return;
    m_verificationReport = home + "/jre/temp.html";
    m_signatureReport = home + "/jre/temp2.html";
    const std::u16string verification = platform::Utf8ToUtf16(m_verificationReport);
    const std::string verificationTemplate = VerificationReportTemplate();
    // An empty template string selects the engine call without a template. A non-empty one is
    // converted to UTF-16 and passed as the extra argument. A return of 0 counts as success.
    const int verified = verificationTemplate.empty()
                             ? m_service->verifyToHTML(m_data, verification)
                             : m_service->verifyToHTML(m_data, verification,
                                                       platform::Utf8ToUtf16(verificationTemplate));
    // Before the window exists, the file is only written. OnInitDialog navigates to it afterwards.
    if (verified != 0)
        ReportFailure(verified);
    else if (IsCreated())
        Navigate(ids::IDC_DETAILS_REPORT, m_verificationReport);
    const std::u16string detail = platform::Utf8ToUtf16(m_signatureReport);
    const std::string signatureTemplate = SignatureReportTemplate();
    // The detail report is written even when verification failed. Each failure is reported on its
    // own, so two messages can appear in a row.
    const int exported =
        signatureTemplate.empty()
            ? m_service->exportToHTML(m_data, detail)
            : m_service->exportToHTML(m_data, detail, platform::Utf8ToUtf16(signatureTemplate));
    if (exported != 0)
        ReportFailure(exported);
}

void CDetalleFirma::OnInitDialog() {
    MakeReports();
    SetText(ids::IDC_DETAILS_CONTENT, m_contentName);
    // Opens on the verification report with its radio checked. With no home the path is empty.
    Navigate(ids::IDC_DETAILS_REPORT, m_verificationReport);
    CheckRadio(ids::IDC_DETAILS_VERIFICATION);
}

void CDetalleFirma::ReportFailure(int code) {
    // With no window yet, the message gets a null parent, so MakeReports can report failures when
    // it runs before the dialog is created.
    ShowReportFailure(IsCreated() ? this : nullptr, code);
}

void CDetalleFirma::OnSaveContent() {
    const auto chosen = ui::ChooseFile(
        this, SaveDialogRequest(LangStringOr(ids::IDS_SAVE_DOCUMENT, "Guardar documento"),
                                LangString(ids::IDS_ALL_FILES) + " (*.*)|*.*||", m_contentName));
    // A cancelled file dialog yields an empty optional. With no service, nothing is written and
    // nothing is shown.
    if (!chosen || m_service == nullptr)
        return;
    // A content that could not be written is said so: the user would
    // otherwise take the file for saved.
    if (const int code = m_service->saveSignedContent(m_data, platform::Utf8ToUtf16(*chosen));
        code != 0)
        ui::ShowMessageBox(
            this, mail::FillPlaceholders(LangString(ids::IDS_SAVE_FAILED), {std::to_string(code)}));
}

void CDetalleFirma::OnSaveInterpretable() {
    // The detail report path goes in the place where CNewSignDetails passes its fixed proposed
    // name.
    SaveAsInterpretableSignature(this, m_service, m_data, m_signatureReport);
}

} // namespace signing
