#pragma once
// The seams where the main window hands over to the workflows: the signing
// wizard, verification, the certificate list, the configuration dialog, the
// start-up passes, the exit pass and the local web servers' requests. One
// function each; the program wires the real ones (ProgramWorkflows() of
// app/program/CorvaneWiring.h). NotAvailableWorkflows() gives each a
// stand-in, so a test wires only the workflows it looks at: an action the
// user asked for says plainly that it is not available (message 330), a
// start-up pass writes one diagnostic line and does nothing. Nothing
// pretends to sign or verify.

#include "app/configuration/ConfigurationRequest.h"
#include "app/signing/SigningRequest.h"

#include <functional>
#include <string>

class CorvaneServices;
struct ApplicationPaths;
namespace ui {
class Dialog;
}

struct CorvaneWorkflows {
    // The signing wizard (CWizardDlgFirma).
    std::function<SigningOutcome(ui::Dialog& owner, CorvaneServices&, const SigningRequest&)>
        runSigningWizard;
    // Reading, verifying and reporting a signed file, then its details (CDetalleFirma).
    std::function<void(ui::Dialog& owner, CorvaneServices&, const VerificationRequest&)>
        verifySignedFile;
    // The certificate list in its viewing mode (CCertificateSelection).
    std::function<void(ui::Dialog& owner, CorvaneServices&)> showCertificateList;
    // Loads the certificate list again (at start-up, after the passes).
    std::function<void(CorvaneServices&)> reloadCertificateList;
    // The configuration dialog (CConfiguracion); whatever button closed it.
    std::function<void(ui::Dialog& owner, const ConfigurationRequest&)> runConfiguration;

    // Start-up passes, in the order the main window runs them.
    // Renewal offers and activation of issued certificates (CInitCertificateDialog).
    std::function<void(CorvaneServices&)> certificateActivationPass;
    // Pending certificate requests: <home>/jre/data/*.sig.
    std::function<void(CorvaneServices&)> pendingRequestPass;
    // Renewal contracts to sign and mail: <home>/jre/data/*_contrato_tss.slc.
    std::function<void(CorvaneServices&)> renewalContractPass;
    // The update check, run when ConfigTest.ini says it is due.
    // True when it checked (ConfigTest.ini then records the day).
    std::function<bool(CorvaneServices&)> updateCheck;
    // The device watcher: installed into the documents folder and started.
    std::function<void(const ApplicationPaths&)> deviceWatcher;
    // When the window closes: the exit pass over the store.
    std::function<void(CorvaneServices&, const ApplicationPaths&)> exitPass;

    // The local web servers' turns (PollWebServers): one request each;
    // running tells whether the server still runs once the request is fetched.
    using WebTurn = std::function<void(ui::Dialog& owner, CorvaneServices&,
                                       const std::function<bool()>& running)>;
    WebTurn serveSigningRequest;
    WebTurn serveIdentificationRequest;
    // Command 1082: the certificate list in selection mode before the
    // identification server starts; true when the user chose (OK).
    std::function<bool(ui::Dialog& owner, CorvaneServices&)> chooseIdentificationCertificate;
    // Command 1079: switches the local identification socket.
    std::function<void(ui::Dialog& owner, CorvaneServices&)> switchIdentificationSocket;

    // Switching the local web servers (check boxes 1105, 1106, commands
    // 1082, 1083): start on a port (true when it runs), finish (true when it
    // stopped). The engine's servers by default.
    struct WebServer {
        std::function<bool(int port)> start;
        std::function<bool()> finish;
    };
    WebServer webSignatureServer;
    WebServer webIdentificationServer;
};

// Every seam filled with its stand-in.
CorvaneWorkflows NotAvailableWorkflows();

// Message 330 in a plain box: what a stand-in for an action shows.
void ShowNotAvailable(ui::Dialog& owner);
