#pragma once
// The signing wizard as the main window runs it (CorvaneWorkflows'
// runSigningWizard): the request becomes the wizard's settings, the wizard
// runs modally, and its ending becomes the outcome. Finished means a
// signature was saved.

#include "app/signing/CWizardDlgFirma.h"
#include "app/signing/SigningRequest.h"

namespace signing {

// context.services is set from services; the rest of context is kept.
SigningOutcome RunSigningWizard(ui::Dialog& owner, CorvaneServices& services,
                                const SigningRequest& request, SigningWizardContext context = {});

// The request's settings, applied to a prepared wizard.
void ApplyRequest(CWizardDlgFirma& wizard, const SigningRequest& request);

} // namespace signing
