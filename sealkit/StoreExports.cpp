// storetoXML, pkcs12toxml, CertificateXMLFromDocumentSigned,
// checkPaswordCertificate, InstallSelfSigned.

#include "sealkit/sealkit.h"

#include "bridge/Owned.h"
#include "domain/SignedFile.h"
#include "sealkit/CallerText.h"
#include "sealkit/EngineSettingsFile.h"
#include "sealkit/ExportGuard.h"
#include "sealkit/StoreChains.h"
#include "sealkit/StoreSummary.h"

#include "bridge/CryptoService.h"

#include "platform/AtomicFile.h"

#include <cstdio>
#include <filesystem>
#include <string>

using namespace sealkit;

namespace {

using SelfSignedChain = bridge::Certificate::Enrollment::Chain::SelfSignedCertificateChain;

// Enrolls a new self-signed chain in store. It creates the chain under a provisional password,
// sends the certification request, then switches the key to newPassword, returning the first
// failing bridge code.
int RequestCertificate(bridge::Certificate::CertificateStoreService& store, const char* seed,
                       const char* newPassword, const char* accountPassword,
                       const char* accountUser, int keyKind) {
    bridge::Certificate::Enrollment::CertificateStoreEnrollmentService* rawService = nullptr;
    int code = store.getEnrollmentService(&rawService);
    // The service arrives through an out-parameter and is owned from here on, so it is released on
    // every return below.
    bridge::Owned<bridge::Certificate::Enrollment::CertificateStoreEnrollmentService> service(
        rawService);
    // A failed call returns its own code; a successful call that yields no service returns
    // kOtherFailure instead.
    if (code != bridge::kSuccess || !service)
        return code != bridge::kSuccess ? code : int(bridge::kOtherFailure);

    // The unlock key is put together only here, from the account and the
    // deployment's fixed parts.
    const std::string unlockKey = EngineSetting(kKeyUnlockPrefix, kDefaultUnlockPrefix) +
                                  std::string(Text(accountUser)) +
                                  EngineSetting(kKeyUnlockSeparator, kDefaultUnlockSeparator) +
                                  std::string(Text(accountPassword));
    // The request's working file sits beside seed: seed "/tmp/key" gives "/tmp/key~".
    // InstallSelfSigned removes the same name afterwards, so the two expressions have to stay in
    // step.
    const std::string temporaryPath = std::string(Text(seed)) + "~";
    const std::string provisional =
        EngineSetting(kKeyProvisionalPassword, kDefaultProvisionalPassword);
    SelfSignedChain* rawChain = nullptr;
    code = service->createSelfSignedCertificateChain(Text(seed), unlockKey, provisional, keyKind,
                                                     &rawChain);
    // The chain is owned before its code is checked, so it is released whichever way creation
    // went.
    bridge::Owned<SelfSignedChain> chain(rawChain);
    if (code == bridge::kSuccess) {
        // The request carries the provisional password, the working file and newPassword; the six
        // remaining fields are left empty.
        code = service->sendCertificationRequestToCA(
            chain.get(), {provisional, temporaryPath, Text(newPassword), "", "", "", "", "", ""});
        // The password change runs only after a successful request, and its failure also takes the
        // chain back out of the store below.
        if (code == bridge::kSuccess)
            code = store.changePassword(chain.get(), provisional, Text(newPassword));
        // No provisional chain stays behind a failed request.
        if (code != bridge::kSuccess)
            store.removePrivateKeyCertificateChain(chain.get());
    }
    return code;
}

} // namespace

extern "C" int SEALKIT_CALL storetoXML(const char* xmlPath) {
    return Guarded("storetoXML", int(bridge::kOtherFailure), [&] {
        // An absent or empty summary path gets kFileNotFound, the same code as a failed write.
        if (xmlPath == nullptr || xmlPath[0] == '\0')
            return int(bridge::kFileNotFound);
        // The side files (xmlPath plus the chain's index, e.g. "out.xml0") are written while the
        // summary is built, before the summary itself; the summary then replaces xmlPath in one
        // atomic step.
        const std::string summary = BuildStoreSummary(xmlPath);
        return platform::WriteFileAtomically(xmlPath, summary) ? int(bridge::kSuccess)
                                                               : int(bridge::kFileNotFound);
    });
}

extern "C" int SEALKIT_CALL pkcs12toxml(const char* pfxPassword, const char* pfxPath,
                                        const char* xmlPath) {
    // This export answers -1 for missing paths and an unopenable file, and -1 is also the code
    // handed to Guarded, unlike the bridge codes the other exports use.
    return Guarded("pkcs12toxml", -1, [&] {
        if (pfxPath == nullptr || xmlPath == nullptr)
            return -1;
        // pfxPath is opened as a PKCS12 store unlocked with pfxPassword; the store is owned here
        // and released on return.
        bridge::Owned<bridge::Certificate::CertificateStoreService> store(
            bridge::getCertificateStoreService(Text(pfxPassword), pfxPath, "PKCS12"));
        if (!store)
            return -1;
        domain::StoreChainList chains;
        if (const domain::Outcome listed = chains.Reload(store.get());
            listed != domain::Outcome::Ok)
            return domain::CodeOf(listed);
        // Only the file's first chain is exported. A file that lists no chain gives kOtherFailure.
        Chain* chain = chains.Chain(0);
        return chain != nullptr ? chain->exportToXML(xmlPath) : int(bridge::kOtherFailure);
    });
}

extern "C" int SEALKIT_CALL CertificateXMLFromDocumentSigned(const char* signedPath,
                                                             const char* organisation,
                                                             const char* application,
                                                             const char* xmlPath) {
    return Guarded("CertificateXMLFromDocumentSigned", int(bridge::kOtherFailure), [&] {
        domain::SignedFile file;
        // The signed file is opened through a service made for organisation and application, and
        // any failure code is returned as is.
        int code = domain::CodeOf(
            file.OpenWithService(Text(organisation), Text(application), Text(signedPath)));
        if (code != bridge::kSuccess)
            return code;
        bridge::Signature::Chain::SignatureCertificateChain* first = nullptr;
        // The chain of the first valid signature is the one exported; when none is found, that
        // lookup's code comes back.
        if (code = domain::CodeOf(file.FirstValidSignature(&first)); code != bridge::kSuccess)
            return code;
        // xmlPath is checked only after the file has been opened and a signature found.
        if (xmlPath == nullptr)
            return int(bridge::kOtherFailure);
        // Any export failure is flattened to kOtherFailure rather than the export's own code.
        return first->exportToXML(xmlPath) == bridge::kSuccess ? int(bridge::kSuccess)
                                                               : int(bridge::kOtherFailure);
    });
}

extern "C" int SEALKIT_CALL checkPaswordCertificate(int index, const char* password) {
    return Guarded("checkPaswordCertificate", int(bridge::kOtherFailure), [&] {
        domain::StoreChainList chains;
        // chains owns the chain it returns, so it has to stay alive until changePassword below has
        // returned.
        Chain* chain = LocalChainAt(chains, index);
        bridge::Certificate::CertificateStoreService* store =
            bridge::getLocalCertificateStoreService();
        if (chain == nullptr || store == nullptr)
            return int(bridge::kOtherFailure);
        // The same password as old and new: succeeds exactly when it opens
        // the key, and leaves it as it was.
        return store->changePassword(chain, Text(password), Text(password));
    });
}

extern "C" int SEALKIT_CALL InstallSelfSigned(const char* seed, const char* newPassword,
                                              const char* accountPassword, const char* accountUser,
                                              int keyKind) {
    return Guarded("InstallSelfSigned", int(bridge::kOtherFailure), [&] {
        bridge::Certificate::CertificateStoreService* store =
            bridge::getLocalCertificateStoreService();
        // seed is checked here because both the request and the cleanup below build a std::string
        // from it, which cannot be done from a null pointer.
        if (store == nullptr || seed == nullptr)
            return int(bridge::kOtherFailure);
        const int code =
            RequestCertificate(*store, seed, newPassword, accountPassword, accountUser, keyKind);
        // The request's temporary file never stays behind, whichever step failed.
        std::error_code error;
        // The error_code overload reports a missing file instead of throwing, so a request that
        // never created the file still returns its code unchanged.
        std::filesystem::remove(std::string(seed) + "~", error);
        return code;
    });
}
