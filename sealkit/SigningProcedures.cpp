/*
 * Carries out the two ways a document gets signed. SignWithTimestamp takes the local store chain
 * at an index and loads or starts the signed data. It then connects the first responder of the
 * named timestamp service and adds a timestamped signature, writing the result according to the
 * mode. SignPlain starts new signed data from a document, adds an ordinary signature with a chain
 * the caller supplies and saves it. Each one returns the engine's code at the first failure, or
 * kOtherFailure where a service or responder could not be had.
 */
#include "sealkit/SigningProcedures.h"

#include "bridge/Owned.h"
#include "bridge/Trace.h"
#include "sealkit/StoreChains.h"

#include "bridge/CryptoService.h"

#include "platform/Text.h"

#include <cstdint>
#include <string>

namespace sealkit {

namespace {

using bridge::Signature::Data::SignedData;

// The signer's common name for the trace ("" when there is none).
std::string CommonNameOf(Chain& chain) {
    bridge::Certificate::X509Certificate* raw = nullptr;
    // A chain with no main certificate gives "" instead of a failure, because the name only feeds
    // a trace line.
    if (chain.getMainCertificate(&raw) != bridge::kSuccess)
        return {};
    bridge::Owned<bridge::Certificate::X509Certificate> certificate(raw);
    bridge::OwnedWide name(certificate->getCommonName());
    return name ? platform::Utf16ToUtf8(name.get()) : std::string();
}

} // namespace

int SignWithTimestamp(const TimestampedSigning& r) {
    domain::StoreChainList chains;
    // An index with no chain stops here, before any service is requested.
    Chain* chain = LocalChainAt(chains, r.index);
    if (chain == nullptr)
        return bridge::kOtherFailure;

    bridge::Trace("inicio signedDocument\n");
    bridge::Owned<bridge::Signature::SignatureService> service(
        bridge::getSignatureService(r.organisation, r.application));
    bridge::Trace("signService %p\n", static_cast<void*>(service.get()));
    if (!service)
        return bridge::kOtherFailure;

    const std::string docPath = std::string(r.docPath);
    bridge::Trace("inicia load documento %s\n", docPath.c_str());
    SignedData* rawData = nullptr;
    const std::u16string wideDoc = platform::Utf8ToUtf16(r.docPath);
    // Document::Existing reads the signed file at docPath so another signature can be added; any
    // other value starts new signed data over docPath's content.
    int code = r.document == Document::Existing ? service->readSignedData(wideDoc, &rawData)
                                                : service->initSignedData(wideDoc, &rawData);
    // data takes the result before the code is checked, so whatever came back is released on
    // failure too.
    bridge::Owned<SignedData> data(rawData);
    if (code != bridge::kSuccess)
        return code;

    bridge::Trace("inicia firma %s\n", docPath.c_str());
    bridge::Owned<bridge::Signature::Timestamp::TimestampService> tsService(
        bridge::getTimestampService(r.organisation, r.tsName));
    if (!tsService)
        return bridge::kOtherFailure;
    bridge::OwnedList responders;
    code = tsService->getResponders(responders.out());
    bridge::Trace(" tsService->getResponders\n");
    if (code != bridge::kSuccess)
        return code;
    // Only the first responder is tried; an empty list gives kOtherFailure, not the service's
    // code.
    auto* responder = responders.at<bridge::Signature::Timestamp::Responder::TimestampResponder>(0);
    if (responder == nullptr)
        return bridge::kOtherFailure;

    bridge::Trace(" tsService->connect\n");
    // The responder is connected with the signing chain and its password, and this must succeed
    // before the signature is added.
    code = responder->connect(chain, r.password);
    if (code != bridge::kSuccess)
        return code;

    bridge::Trace(" addTimestampedSignature \n");
    if (bridge::TraceEnabled()) // the name costs two engine calls
        bridge::Trace("certificado %s", CommonNameOf(*chain).c_str());
    bridge::Signature::Chain::TimestampedSignatureCertificateChain* rawSignature = nullptr;
    code = data->addTimestampedSignature(chain, r.password, responder, &rawSignature);
    bridge::Owned<bridge::Signature::Chain::TimestampedSignatureCertificateChain> signature(
        rawSignature);
    bridge::Trace("error code %d\n", code);
    if (code != bridge::kSuccess)
        return code;

    // The bridge writes next to outPath and renames over it: an existing
    // document is replaced whole or not at all.
    const std::u16string wideOut = platform::Utf8ToUtf16(r.outPath);
    // Example: kModeHtmlDocument exports an HTML document and kModeSignedData saves the signed
    // file; any other mode ends with kSuccess and nothing written to outPath.
    if (r.mode == kModeHtmlDocument)
        return service->exportToHTMLDoc(data.get(), wideOut);
    if (r.mode == kModeSignedData)
        return service->saveSignedData(data.get(), wideOut);
    return bridge::kSuccess;
}

int SignPlain(const Chain& chain, std::string_view docPath, std::string_view outPath,
              std::string_view organisation, std::string_view application,
              std::string_view password) {
    bridge::Trace("inicio signedDocument\n");
    bridge::Owned<bridge::Signature::SignatureService> service(
        bridge::getSignatureService(organisation, application));
    bridge::Trace("signService %p\n", static_cast<void*>(service.get()));
    const std::string doc = std::string(docPath);
    bridge::Trace("inicia load documento %s\n", doc.c_str());
    int code = bridge::kOtherFailure;
    // Without a service nothing is tried and the result is kOtherFailure; unlike
    // SignWithTimestamp, every way out passes the closing trace line.
    if (service) {
        SignedData* rawData = nullptr;
        code = service->initSignedData(platform::Utf8ToUtf16(docPath), &rawData);
        bridge::Owned<SignedData> data(rawData);
        if (code == bridge::kSuccess) {
            bridge::Trace("inicia firma %s\n", doc.c_str());
            bridge::Signature::Chain::SignatureCertificateChain* rawSignature = nullptr;
            // password unlocks the key of the borrowed chain; the signature handed back is held
            // here only so it gets released.
            code = data->addSignature(&chain, password, &rawSignature);
            bridge::Owned<bridge::Signature::Chain::SignatureCertificateChain> signature(
                rawSignature);
            bridge::Trace("errorCode addSignature:%d\n", code);
            if (code == bridge::kSuccess) {
                bridge::Trace("firmado \n");
                code = service->saveSignedData(data.get(), platform::Utf8ToUtf16(outPath));
                bridge::Trace("guardado \n");
            }
        }
    }
    bridge::Trace("finaliza signedDocument\n");
    return code;
}

} // namespace sealkit
