#pragma once
// The engine's facade (com/kelvora/crypto/CryptoService) as plain functions.
// Each opens the engine session first when it is closed (which ends the
// process when the engine cannot start), calls the static method and wraps
// what it returns. Texts are UTF-8.
//
// Ownership: the local store and the two web services are made once and
// belong to the session (never delete them); every other proxy is new and
// belongs to the caller. None (nullptr) means the engine class or method is
// missing, or the engine failed; the reason goes to stderr.

#include "bridge/ServiceProxies.h"
#include "bridge/certificate/CertificateService.h"
#include "bridge/certificate/CertificateStoreService.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/signature/SignatureService.h"
#include "bridge/signature/TimestampService.h"

#include <string_view>

namespace bridge {

// organisation: the calling organisation; application: its name and version.
Signature::SignatureService* getSignatureService(std::string_view organisation,
                                                 std::string_view application);
Signature::Timestamp::TimestampService* getTimestampService(std::string_view organisation,
                                                            std::string_view serviceName);
// The session's local store: the same proxy on every call.
Certificate::CertificateStoreService* getLocalCertificateStoreService();
// One PKCS#12 file as a store (type "PKCS12"); not kept by the session.
Certificate::CertificateStoreService*
getCertificateStoreService(std::string_view password, std::string_view path, std::string_view type);
Certificate::CertificateService* getCertificateService();
Cipher::CipherService* getCipherService();
// The engine's built-in signing key. Made even when the engine failed, then
// around no engine object (every operation on it gives 6).
Certificate::Chain::PrivateKeyCertificateChain* getARKey();
Web::Signature::WebSignatureService* getWebSignatureService();
Web::Identification::WebIdentificationService* getWebIdentificationService();
Transport::TransportSignatureService*
getTransportSignatureService(const Signature::SignatureService* service);
// The engine's own proxy for its outgoing connections.
void setProxyHost(std::string_view host, int port);
void setProxyAuthentication(std::string_view user, std::string_view password);

} // namespace bridge
