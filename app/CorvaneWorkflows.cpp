/*
 * Gives every seam of CorvaneWorkflows a default behaviour, and ProgramWorkflows overwrites the
 * ones it has. Interactive seams show the language's not-available message over the owner dialog
 * and return the refusing result (Cancelled or false). Background passes write one line to stderr
 * naming the pass. The serve seams and the list reload return at once. The two web servers are the
 * exception: they start and stop the bridge's signature and identification services, looking each
 * service up on every call.
 */
#include "app/CorvaneWorkflows.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "bridge/CryptoService.h"
#include "bridge/web/WebIdentificationService.h"
#include "bridge/web/WebSignatureService.h"
#include "ui/MessageBox.h"

#include <cstdio>

namespace {

// pass goes into a %s and must be a valid, non-null C string.
void NotBuiltYet(const char* pass) {
    std::fprintf(stderr, "Corvane: %s is not available yet\n", pass);
}

} // namespace

void ShowNotAvailable(ui::Dialog& owner) {
    ui::ShowMessageBox(&owner, LangString(ids::IDS_NOT_AVAILABLE));
}

CorvaneWorkflows NotAvailableWorkflows() {
    CorvaneWorkflows w;
    w.runSigningWizard = [](ui::Dialog& owner, CorvaneServices&, const SigningRequest&) {
        ShowNotAvailable(owner);
        // Cancelled lets callers treat the missing wizard like a user who backed out.
        return SigningOutcome::Cancelled;
    };
    w.verifySignedFile = [](ui::Dialog& owner, CorvaneServices&, const VerificationRequest&) {
        ShowNotAvailable(owner);
    };
    w.showCertificateList = [](ui::Dialog& owner, CorvaneServices&) { ShowNotAvailable(owner); };
    w.reloadCertificateList = [](CorvaneServices&) {};
    w.runConfiguration = [](ui::Dialog& owner, const ConfigurationRequest&) {
        ShowNotAvailable(owner);
    };
    w.certificateActivationPass = [](CorvaneServices&) {
        NotBuiltYet("the start-up certificate pass");
    };
    w.pendingRequestPass = [](CorvaneServices&) { NotBuiltYet("the pending-request pass"); };
    w.renewalContractPass = [](CorvaneServices&) { NotBuiltYet("the renewal-contract pass"); };
    w.updateCheck = [](CorvaneServices&) {
        NotBuiltYet("the update check");
        // False here, whereas ProgramWorkflows' update check always returns true.
        return false;
    };
    // The continue predicate is never called; the request is left unserved.
    w.serveSigningRequest = [](ui::Dialog&, CorvaneServices&, const std::function<bool()>&) {};
    w.serveIdentificationRequest = [](ui::Dialog&, CorvaneServices&, const std::function<bool()>&) {
    };
    w.chooseIdentificationCertificate = [](ui::Dialog& owner, CorvaneServices&) {
        ShowNotAvailable(owner);
        return false;
    };
    w.switchIdentificationSocket = [](ui::Dialog& owner, CorvaneServices&) {
        ShowNotAvailable(owner);
    };
    // Start reports true only when the service exists and returns 0, so a null service counts as a
    // failed start rather than a crash. Stop follows the same rule.
    w.webSignatureServer = {[](int port) {
                                auto* server = bridge::getWebSignatureService();
                                return server != nullptr && server->start(port) == 0;
                            },
                            [] {
                                auto* server = bridge::getWebSignatureService();
                                return server != nullptr && server->finish() == 0;
                            }};
    w.webIdentificationServer = {[](int port) {
                                     auto* server = bridge::getWebIdentificationService();
                                     return server != nullptr && server->start(port) == 0;
                                 },
                                 [] {
                                     auto* server = bridge::getWebIdentificationService();
                                     return server != nullptr && server->finish() == 0;
                                 }};
    return w;
}
