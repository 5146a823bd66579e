/*
 * Turns a SigningRequest into a running signing wizard, and the wizard's ending into a
 * SigningOutcome. The context gets the services and a home folder, and the request fills the
 * wizard's settings. One of three starts is then chosen, and the modal result is read back.
 */
#include "app/signing/SigningWorkflow.h"

#include "platform/ApplicationHome.h"

namespace signing {

void ApplyRequest(CWizardDlgFirma& wizard, const SigningRequest& request) {
    WizardSettings& s = wizard.Settings();
    s.interpretable = request.interpretable;
    s.invoiceMode = request.invoiceMode;
    s.invoiceToolPresent = request.invoiceToolPresent;
    s.invoiceNumber = request.invoiceNumber;
    s.invoiceMailAddress = request.invoiceMailAddress;
    s.extraAttachment = request.extraAttachment;
    s.responderName = request.responderName;
    // Without the invoice tool's switches, the wizard keeps its own.
    if (request.switchesGiven)
        s.switches = request.switches;
}

SigningOutcome RunSigningWizard(ui::Dialog& owner, CorvaneServices& services,
                                const SigningRequest& request, SigningWizardContext context) {
    context.services = &services;
    if (context.home.empty())
        context.home = platform::ApplicationHome();
    CWizardDlgFirma wizard(std::move(context));
    ApplyRequest(wizard, request);
    // A detached signature wins over a signed file, which wins over the document. A failed start
    // returns before the wizard is shown.
    if (!request.detachedSignature.empty()) {
        if (!wizard.ExtendDetachedSignature(request.detachedSignature, request.original))
            return SigningOutcome::Refused;
    } else if (!request.signedFile.empty()) {
        if (!wizard.ExtendSignedFile(request.signedFile))
            return SigningOutcome::Cancelled;
    } else {
        wizard.SetDocument(request.document);
    }
    const int result = wizard.DoModal(&owner);
    // Checked first, whatever DoModal returned.
    if (wizard.LeftFromFirstPage())
        return SigningOutcome::BackOnFirstPage;
    return result == ui::kIdOk && wizard.SignatureSaved() ? SigningOutcome::Finished
                                                          : SigningOutcome::Cancelled;
}

} // namespace signing
