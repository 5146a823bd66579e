#pragma once
// "Guardar como firma interpretable" (button 1140 of the details dialogs):
// a save dialog titled string 1140 with the filter of string 315 and the
// proposed name, then exportToHTMLDoc of the signed data into the chosen
// file under the wait cursor; message 265 with the engine's code on failure.

#include "bridge/signature/SignatureService.h"
#include "bridge/signature/SignedData.h"
#include "ui/Dialog.h"
#include "ui/FileDialog.h"

#include <string>

namespace signing {

// The save dialogs of the details windows: a title, a filter, a proposed
// name, and the question before a file is replaced.
ui::FileDialogRequest SaveDialogRequest(std::string title, std::string filter,
                                        std::string proposedName);

void SaveAsInterpretableSignature(ui::Dialog* owner, bridge::Signature::SignatureService* service,
                                  const bridge::Signature::Data::SignedData* data,
                                  const std::string& proposedName);

// Message 265 ("No se ha podido generar el documento HTML ... nº%d") with code.
void ShowReportFailure(ui::Dialog* owner, int code);

} // namespace signing
