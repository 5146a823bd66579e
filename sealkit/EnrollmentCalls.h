#pragma once
// The enrolment operations sealkit needs, called through the bridge's
// engine-call discipline and class tables. FIXME: the bridge's enrolment
// proxy does not offer them yet; they move there when it does.

#include "bridge/certificate/CertificateStoreEnrollmentService.h"
#include "bridge/certificate/EnrollmentChains.h"

#include <array>
#include <string_view>

namespace sealkit {

using SelfSignedChain = bridge::Certificate::Enrollment::Chain::SelfSignedCertificateChain;

// "createSelfSignedCertificateChain" (String, String, String, int): 0 and a
// new chain the caller owns; FileNotFoundException 3, IOException 4,
// BadFormatException 7; a missing engine method 6.
int CreateSelfSignedCertificateChain(
    const bridge::Certificate::Enrollment::CertificateStoreEnrollmentService& service,
    std::string_view seed, std::string_view unlockKey, std::string_view keyPassword, int keyKind,
    SelfSignedChain** chain);

// "sendCertificationRequestToCA" (chain, nine texts): 0;
// UnrecoverableKeyException 1, IOException 4, RemoteSevereException 2.
int SendCertificationRequestToCA(
    const bridge::Certificate::Enrollment::CertificateStoreEnrollmentService& service,
    const SelfSignedChain& chain, const std::array<std::string_view, 9>& texts);

} // namespace sealkit
