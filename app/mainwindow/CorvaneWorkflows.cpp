/*
 * Builds a CorvaneWorkflows in which every seam is filled, so the main window can run with none of
 * the real workflows wired. Actions the user starts show the translated not-available message in a
 * plain box and report no success: the signing wizard returns Cancelled and the certificate choice
 * returns false. The start-up passes and the update check each write one line to standard error.
 * Reloading, the device watcher, the exit pass and both web request turns do nothing. The two
 * local web servers alone go to the engine's own start and finish.
 */
#include "app/mainwindow/CorvaneWorkflows.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "domain/EngineServers.h"
#include "ui/MessageBox.h"

#include <cstdio>

namespace {

void NotWired(const char* pass) {
    std::fprintf(stderr, "Corvane: %s is not wired in\n", pass);
}

} // namespace

void ShowNotAvailable(ui::Dialog& owner) {
    ui::ShowMessageBox(&owner, LangString(ids::IDS_NOT_AVAILABLE));
}

CorvaneWorkflows NotAvailableWorkflows() {
    CorvaneWorkflows w;
    w.runSigningWizard = [](ui::Dialog& owner, CorvaneServices&, const SigningRequest&) {
        ShowNotAvailable(owner);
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
        NotWired("the start-up certificate pass");
    };
    w.pendingRequestPass = [](CorvaneServices&) { NotWired("the pending-request pass"); };
    w.renewalContractPass = [](CorvaneServices&) { NotWired("the renewal-contract pass"); };
    // false: the check counts as not run, so no day is recorded for it.
    w.updateCheck = [](CorvaneServices&) {
        NotWired("the update check");
        return false;
    };
    w.deviceWatcher = [](const ApplicationPaths&) {};
    w.exitPass = [](CorvaneServices&, const ApplicationPaths&) {};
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
    // The port is handed to the engine unchanged; start and finish are keyed by the server kind,
    // so the two servers switch independently.
    w.webSignatureServer = {
        [](int port) { return domain::StartLocalServer(domain::LocalServer::WebSignature, port); },
        [] { return domain::FinishLocalServer(domain::LocalServer::WebSignature); }};
    w.webIdentificationServer = {
        [](int port) {
            return domain::StartLocalServer(domain::LocalServer::WebIdentification, port);
        },
        [] { return domain::FinishLocalServer(domain::LocalServer::WebIdentification); }};
    return w;
}
