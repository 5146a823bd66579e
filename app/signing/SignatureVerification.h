#pragma once
// Verifying a signed file the main window was given ("Verificar documento"):
// read it (a detached signature with its original, or the file), check every
// signature (message 228 when any is not valid), check the readable part of
// an interpretable HTML signature (message 287 when it was changed), then the
// two reports in CDetalleFirma, while CDlgMessages says which step runs.
// An unreadable file (230) or one without signatures (229) gets its message
// and nothing else.

#include "app/services/CorvaneServices.h"
#include "app/signing/SigningRequest.h"
#include "ui/Dialog.h"

namespace signing {

enum class VerificationOutcome {
    Unreadable,   // message 230
    NoSignatures, // message 229
    Verified,     // every signature valid (and the readable part unchanged)
    NotValid,     // message 228 or 287 was shown; the reports were still shown
};

VerificationOutcome VerifySignedFile(ui::Dialog& owner, CorvaneServices& services,
                                     const VerificationRequest& request);

} // namespace signing
