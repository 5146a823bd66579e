#pragma once
// CDetalleFirma (dialog 174, "Detalle de la firma"): the two reports of a
// verified file in the browser control 1071 — the verification report
// (<home>/jre/temp.html, radio 2047) and the signature detail report
// (<home>/jre/temp2.html, radio 1216) —, the signed content's name (1050),
// "Imprimir" (1080), "Guardar en disco" (1215: the signed content into a file
// the user chooses), "Guardar como firma interpretable" (1140) and "Cerrar"
// (8). The signed data and the service are borrowed.

#include "app/language/CDialogLanguage.h"
#include "bridge/signature/SignatureService.h"
#include "bridge/signature/SignedData.h"

#include <string>

namespace signing {

class CDetalleFirma : public CDialogLanguage {
public:
    CDetalleFirma(bridge::Signature::SignatureService* service,
                  const bridge::Signature::Data::SignedData* data, std::string contentName);

    // Writes both reports (once), each with the interface language's
    // template when there is one, else in the engine's own layout; an engine
    // failure shows message 265 with its code. No home: no report.
    void MakeReports();

    const std::string& VerificationReportPath() const { return m_verificationReport; }
    const std::string& SignatureReportPath() const { return m_signatureReport; }

protected:
    void OnInitDialog() override;

private:
    void OnSaveContent();
    void OnSaveInterpretable();
    void ReportFailure(int code);

    bridge::Signature::SignatureService* m_service;
    const bridge::Signature::Data::SignedData* m_data;
    std::string m_contentName;
    std::string m_verificationReport;
    std::string m_signatureReport;
    bool m_reportsMade = false;
};

} // namespace signing
