#pragma once
// CNewSignDetails (dialog 176, "Detalle del documento generado"): the
// interpretable rendering of a signature just made (%TEMP%/temp.html, written
// by the signing procedure) in the browser control 1065, with "Imprimir"
// (1080), "Guardar como firma interpretable" (1140: exportToHTMLDoc into a
// file the user chooses, proposed "firmainterpretada.html", wait cursor;
// message 265 with the engine's code on failure) and "Cerrar" (8). The
// signed data and the service are borrowed.

#include "app/language/CDialogLanguage.h"
#include "bridge/signature/SignatureService.h"
#include "bridge/signature/SignedData.h"

#include <string>

namespace signing {

class CNewSignDetails : public CDialogLanguage {
public:
    CNewSignDetails(bridge::Signature::SignatureService* service,
                    const bridge::Signature::Data::SignedData* data, std::string rendering);

protected:
    void OnInitDialog() override;

private:
    void OnSaveInterpretable();

    bridge::Signature::SignatureService* m_service;
    const bridge::Signature::Data::SignedData* m_data;
    std::string m_rendering;
};

} // namespace signing
