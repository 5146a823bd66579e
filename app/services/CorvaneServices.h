#pragma once
// The engine services Corvane makes once at start-up and shares: the
// signature service, the certificate service, the local store and the
// transport service. CCorvaneApp owns one CorvaneServices and hands it (by
// reference) to every dialog that needs the engine; dialogs borrow the
// proxies and never release them. The local store belongs to the engine
// session; the other three belong to this object and live as long as it.
//
// A service the engine cannot give is none (nullptr); whoever needs it then
// fails with its own message.

#include "bridge/Owned.h"
#include "bridge/ServiceProxies.h"
#include "bridge/certificate/CertificateService.h"
#include "bridge/certificate/CertificateStoreService.h"
#include "bridge/signature/SignatureService.h"
#include "bridge/transport/TransportSignatureService.h"

#include <string_view>

class CorvaneServices {
public:
    // Makes the services in the program's order: signature service (with
    // the maker's text and the program's name and version), local store,
    // transport service on the signature service, certificate service.
    static CorvaneServices Create(std::string_view maker, std::string_view application);

    CorvaneServices() = default;
    CorvaneServices(CorvaneServices&&) = default;
    CorvaneServices& operator=(CorvaneServices&&) = default;

    bridge::Signature::SignatureService* signatureService() const { return m_signature.get(); }
    bridge::Certificate::CertificateService* certificateService() const {
        return m_certificate.get();
    }
    bridge::Certificate::CertificateStoreService* storeService() const { return m_store; }
    bridge::Transport::TransportSignatureService* transportService() const {
        return m_transport.get();
    }

private:
    bridge::Owned<bridge::Signature::SignatureService> m_signature;
    bridge::Owned<bridge::Certificate::CertificateService> m_certificate;
    bridge::Certificate::CertificateStoreService* m_store = nullptr; // the session's
    bridge::Owned<bridge::Transport::TransportSignatureService> m_transport;
};
