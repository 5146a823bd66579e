/*
 * Forwards the windows' proxy and local-server switches to the engine's process-wide services;
 * each server call fetches its service afresh and reports false when the engine gives none.
 */
#include "domain/EngineServers.h"

#include "bridge/CryptoService.h"
#include "bridge/web/WebIdentificationService.h"
#include "bridge/web/WebSignatureService.h"

namespace domain {

void SetEngineProxy(std::string_view host, int port, std::string_view user,
                    std::string_view password) {
    // Host and port are set before the credentials, each through its own engine call.
    bridge::setProxyHost(host, port);
    bridge::setProxyAuthentication(user, password);
}

bool StartLocalServer(LocalServer server, int port) {
    if (server == LocalServer::WebSignature) {
        auto* web = bridge::getWebSignatureService();
        return web != nullptr && web->start(port) == bridge::kSuccess;
    }
    // Any server other than WebSignature lands here, on the identification service.
    auto* web = bridge::getWebIdentificationService();
    return web != nullptr && web->start(port) == bridge::kSuccess;
}

bool FinishLocalServer(LocalServer server) {
    if (server == LocalServer::WebSignature) {
        auto* web = bridge::getWebSignatureService();
        return web != nullptr && web->finish() == bridge::kSuccess;
    }
    auto* web = bridge::getWebIdentificationService();
    return web != nullptr && web->finish() == bridge::kSuccess;
}

} // namespace domain
