// The seven signing exports: they choose the chain and the mode and hand
// over to the signing procedures.

#include "sealkit/sealkit.h"

#include "bridge/Owned.h"
#include "bridge/Trace.h"
#include "sealkit/CallerText.h"
#include "sealkit/EngineSettingsFile.h"
#include "sealkit/ExportGuard.h"
#include "sealkit/SigningProcedures.h"
#include "sealkit/StoreChains.h"

#include "bridge/CryptoService.h"

#include <string_view>

using namespace sealkit;

namespace {

// Shared body of the five timestamped exports. It checks the two paths, packs every argument into
// one TimestampedSigning and hands it to SignWithTimestamp under the export's own guard name.
// docPath and outPath are stored as given after the null check; the other texts go through Text.
int Timestamped(const char* exportName, const char* tsName, const char* docPath,
                const char* outPath, const char* organisation, const char* application, int index,
                const char* password, Document document, int mode) {
    return Guarded(exportName, int(bridge::kOtherFailure), [&] {
        if (docPath == nullptr || outPath == nullptr)
            return int(bridge::kOtherFailure);
        TimestampedSigning request;
        request.tsName = Text(tsName);
        request.docPath = docPath;
        request.outPath = outPath;
        request.organisation = Text(organisation);
        request.application = Text(application);
        request.index = index;
        request.password = Text(password);
        request.document = document;
        request.mode = mode;
        return SignWithTimestamp(request);
    });
}

} // namespace

// Starts a new signed document from docPath with the caller's named timestamp service. A mode
// other than HTML or signed data ends in success with nothing written.
extern "C" int SEALKIT_CALL signedDocumentByIdCertificatebyTimeStampService(
    const char* tsName, const char* docPath, const char* outPath, const char* organisation,
    const char* application, int index, const char* password, int mode) {
    return Timestamped("signedDocumentByIdCertificatebyTimeStampService", tsName, docPath, outPath,
                       organisation, application, index, password, Document::New, mode);
}

// Same as the export above, but with kDefaultTimestampService.
extern "C" int SEALKIT_CALL signedDocumentByIdCertificate2_0(const char* docPath,
                                                             const char* outPath,
                                                             const char* organisation,
                                                             const char* application, int index,
                                                             const char* password, int mode) {
    return Timestamped("signedDocumentByIdCertificate2_0", kDefaultTimestampService, docPath,
                       outPath, organisation, application, index, password, Document::New, mode);
}

// Uses the default timestamp service and always kModeSignedData, so on success it always saves a
// signed-data file at outPath.
extern "C" int SEALKIT_CALL sinedDocumentByIdCertificate(const char* docPath, const char* outPath,
                                                         const char* organisation,
                                                         const char* application, int index,
                                                         const char* password) {
    return Timestamped("sinedDocumentByIdCertificate", kDefaultTimestampService, docPath, outPath,
                       organisation, application, index, password, Document::New, kModeSignedData);
}

// Adds a signature to the existing signed file at docPath and writes the result back to that same
// path.
extern "C" int SEALKIT_CALL addSignatureDocumentByIdCertificatebyTimeStampService(
    const char* tsName, const char* docPath, const char* organisation, const char* application,
    int index, const char* password, int mode) {
    return Timestamped("addSignatureDocumentByIdCertificatebyTimeStampService", tsName, docPath,
                       docPath, organisation, application, index, password, Document::Existing,
                       mode);
}

// Same as the export above, but with kDefaultTimestampService.
extern "C" int SEALKIT_CALL addSignatureDocumentByIdCertificate(const char* docPath,
                                                                const char* organisation,
                                                                const char* application, int index,
                                                                const char* password, int mode) {
    return Timestamped("addSignatureDocumentByIdCertificate", kDefaultTimestampService, docPath,
                       docPath, organisation, application, index, password, Document::Existing,
                       mode);
}

// Signs with the first chain of a PKCS12 file, opened with pfxPassword, which also unlocks the key
// for signing. A null path, or a store that cannot be loaded or has no chain, gives kOtherFailure
// before any signing is tried. No timestamp is added.
extern "C" int SEALKIT_CALL signedPfx(const char* docPath, const char* outPath,
                                      const char* organisation, const char* application,
                                      const char* pfxPath, const char* pfxPassword) {
    return Guarded("signedPfx", int(bridge::kOtherFailure), [&] {
        bridge::Trace("inicio signedPfx\n");
        int code = bridge::kOtherFailure;
        if (docPath != nullptr && outPath != nullptr && pfxPath != nullptr) {
            bridge::Owned<bridge::Certificate::CertificateStoreService> store(
                bridge::getCertificateStoreService(Text(pfxPassword), pfxPath, "PKCS12"));
            domain::StoreChainList chains;
            Chain* chain =
                chains.Reload(store.get()) == domain::Outcome::Ok ? chains.Chain(0) : nullptr;
            if (chain != nullptr) {
                bridge::Trace("fileOrigin :%s\n", docPath);
                bridge::Trace("fileDestination :%s\n", outPath);
                code = SignPlain(*chain, docPath, outPath, Text(organisation), Text(application),
                                 Text(pfxPassword));
            }
        }
        bridge::Trace("termina signedPfx %d\n", code);
        return code;
    });
}

// Signs with the engine's built-in key and adds no timestamp; a missing key gives kOtherFailure.
extern "C" int SEALKIT_CALL signedNotary(const char* docPath, const char* outPath,
                                         const char* organisation, const char* application) {
    return Guarded("signedNotary", int(bridge::kOtherFailure), [&] {
        if (docPath == nullptr || outPath == nullptr)
            return int(bridge::kOtherFailure);
        bridge::Trace("firmar %s\n", docPath);
        bridge::Trace("guardar en %s\n", outPath);
        bridge::Trace("inicio signedNotary\n");
        // The local store service is requested before the key, and its result is not kept.
        bridge::getLocalCertificateStoreService();
        bridge::Owned<Chain> chain(bridge::getARKey());
        if (!chain)
            return int(bridge::kOtherFailure);
        // The built-in key's password is a deployment value the engine reads
        // from the same settings file.
        const std::string password =
            EngineSetting(kKeyBuiltinKeyPassword, kDefaultBuiltinKeyPassword);
        return SignPlain(*chain, docPath, outPath, Text(organisation), Text(application), password);
    });
}
