/*
 * Fills the main window's web seams: serving a signing or identification request, choosing the
 * identification certificate, and switching the local identification socket. Both identification
 * seams share the certificate list's selection dialog. One KelvoraSocket is held by a shared
 * pointer captured in the socket seam, so it persists across calls.
 */
#include "app/program/WebWiring.h"

#include "app/certificates/CertificateList.h"
#include "app/settings/WebPortSettings.h"
#include "app/signing/KelvoraSocket.h"
#include "app/signing/WebIdentificationRequest.h"
#include "app/signing/WebSigningRequest.h"
#include "bridge/CryptoService.h"
#include "bridge/web/WebIdentificationService.h"
#include "bridge/web/WebSignatureService.h"
#include "ui/DialogResult.h"

void WireWebWorkflows(CorvaneWorkflows& w, std::shared_ptr<CertificateList> certificates) {
    w.serveSigningRequest = [](ui::Dialog& owner, CorvaneServices& services,
                               const std::function<bool()>& running) {
        // With no signature service there is nothing to serve, and the turn does nothing.
        if (auto* server = bridge::getWebSignatureService())
            (void)signing::ServeSigningRequest(owner, services, *server, running);
    };
    w.serveIdentificationRequest = [certificates](ui::Dialog& owner, CorvaneServices& services,
                                                  const std::function<bool()>& running) {
        if (auto* server = bridge::getWebIdentificationService())
            (void)signing::ServeIdentificationRequest(owner, services, *server,
                                                      certificates->Dialog(services), running);
    };
    w.chooseIdentificationCertificate = [certificates](ui::Dialog& owner,
                                                       CorvaneServices& services) {
        CCertificateSelection& list = certificates->Dialog(services);
        list.SetMode(CCertificateSelection::kSelectionMode);
        list.SetRefresh(true);
        const bool chosen = list.DoModal(&owner) == ui::kIdOk;
        // The list goes back into viewing mode whether or not a certificate was chosen; only OK
        // counts as chosen.
        list.SetMode(CCertificateSelection::kViewingMode);
        return chosen;
    };
    auto socket = std::make_shared<signing::KelvoraSocket>();
    w.switchIdentificationSocket = [certificates, socket](ui::Dialog& owner,
                                                          CorvaneServices& services) {
        // The port is read from WebPortSettings on each switch.
        signing::SwitchLocalIdentificationSocket(owner, services, certificates->Dialog(services),
                                                 *socket, WebPortSettings().socket);
    };
}
