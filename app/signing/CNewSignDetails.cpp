/*
 * Shows a signature rendering that the caller has already written and passed as a path. The
 * browser is sent to it only at initialisation. Buttons print the browser's content or export the
 * signature as an interpretable file through the shared export helper.
 */
#include "app/signing/CNewSignDetails.h"

#include "app/language/CorvaneIds.h"
#include "app/signing/InterpretableExport.h"

namespace signing {

namespace {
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
    // The fixed name kProposedName goes where CDetalleFirma passes its detail report path.
    SaveAsInterpretableSignature(this, m_service, m_data, kProposedName);
}

} // namespace signing
