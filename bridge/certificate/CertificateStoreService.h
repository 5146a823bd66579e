#pragma once
// A certificate store of the engine: the local store below the application
// home (made once per process by getLocalCertificateStoreService) or one
// PKCS#12 file opened as a store. Passwords are UTF-8 texts.

#include "bridge/certificate/CertificateStoreEnrollmentService.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/proxy.h"

#include <string_view>

namespace bridge::Certificate {

class CertificateStoreService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // 0 and a new enrolment service; any exception 6.
    int getEnrollmentService(Enrollment::CertificateStoreEnrollmentService** service);
    // 0 when the chain left the store; any exception 6.
    int removePrivateKeyCertificateChain(const Chain::PrivateKeyCertificateChain* chain);
    // 0 when the key is now protected by newPassword;
    // UnrecoverableKeyException (wrong old password) 1.
    int changePassword(const Chain::PrivateKeyCertificateChain* chain, std::string_view oldPassword,
                       std::string_view newPassword);
    // 0 and the chains in the engine's order: self-signed chains as
    // SelfSignedCertificateChain proxies, every other as
    // PrivateKeyCertificateChain; any exception 6 and no list.
    int getPrivateKeyCertificateChains(ProxyList** chains);
};

} // namespace bridge::Certificate
