#pragma once
// The enrolment service of a certificate store (obtained with
// CertificateStoreService::getEnrollmentService): provisional self-signed
// chains, requests to the certification authority, the look-up of its
// answer, acceptance of the issued chain, and renewal. Texts are UTF-8 and
// reach the engine unchanged; chains made here belong to the caller.

#include "bridge/certificate/EnrollmentChains.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/proxy.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace bridge::Certificate::Enrollment {

class CertificateStoreEnrollmentService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // A new key with a provisional self-signed chain in the store. The three
    // texts are the caller's own text (a request file), the unlock key and
    // the provisional password of the new key; the last argument is the
    // engine's flag or key kind. 0 and a new chain; FileNotFoundException 3,
    // IOException 4, BadFormatException 7.
    int createSelfSignedCertificateChain(std::string_view text, std::string_view unlockKey,
                                         std::string_view keyPassword, bool flag,
                                         Chain::SelfSignedCertificateChain** chain);
    int createSelfSignedCertificateChain(std::string_view text, std::string_view unlockKey,
                                         std::string_view keyPassword, int keyKind,
                                         Chain::SelfSignedCertificateChain** chain);

    // Sends the certification request of chain: the provisional password,
    // then the eight texts of the request. 0; UnrecoverableKeyException 1,
    // IOException 4, RemoteSevereException 2.
    int sendCertificationRequestToCA(const Chain::SelfSignedCertificateChain* chain,
                                     const std::array<std::string_view, 9>& texts);

    // 0 and the authority's answer for chain, or 0 and no chain when it has
    // not answered yet; IOException 2, RemoteSevereException 2,
    // BadFormatException 7.
    int
    lookForCertificationResponseInCA(const Certificate::Chain::PrivateKeyCertificateChain* chain,
                                     Chain::TemporalPrivateKeyCertificateChain** answer);

    // Puts the issued chain in the store in place of the provisional one,
    // opening its key with password. 0 and the new chain; on failure no
    // chain; UnrecoverableKeyException 1.
    int acceptTemporalPrivateKeyCertificateChain(
        const Chain::TemporalPrivateKeyCertificateChain* answer, std::string_view password,
        Certificate::Chain::PrivateKeyCertificateChain** accepted);

    // Requests a further certificate signed with chain's key: a new key
    // protected by newPassword, the documents, and the pseudonym (text form)
    // or the request type (number form). Result code only: RemoteSevereException
    // 2, IOException 4, UnrecoverableKeyException 1. An engine exception
    // left pending by earlier code is described, marked with a line of
    // dashes on standard output and cleared first.
    int renewCertificateChain(const Certificate::Chain::PrivateKeyCertificateChain* chain,
                              std::string_view currentPassword, std::string_view newPassword,
                              const std::vector<std::string>& documents,
                              std::string_view pseudonym);
    int renewCertificateChain(const Certificate::Chain::PrivateKeyCertificateChain* chain,
                              std::string_view currentPassword, std::string_view newPassword,
                              const std::vector<std::string>& documents, int requestType);
};

} // namespace bridge::Certificate::Enrollment
