/*
 * Reads a signed file, attached or detached, into an owned signature service and signed data, and
 * takes its first signer when that signature verifies. Read or ReadDetached must succeed before
 * FirstValidSigner is called, because FirstValidSigner uses data. The signer it returns stays
 * owned by the signatures list.
 */
#include "sealkit/SignedFile.h"

#include "bridge/CryptoService.h"

#include "platform/Text.h"

namespace sealkit {

int SignedFile::Read(std::string_view organisation, std::string_view application,
                     std::string_view signedPath) {
    // Each read replaces the previous service and data, so one SignedFile can be read again.
    service.reset(bridge::getSignatureService(organisation, application));
    if (!service)
        return bridge::kOtherFailure;
    bridge::Signature::Data::SignedData* raw = nullptr;
    const int code = service->readSignedData(platform::Utf8ToUtf16(signedPath), &raw);
    // data takes whatever the reader handed back, even on failure, so it is released in either
    // case.
    data.reset(raw);
    return code;
}

int SignedFile::ReadDetached(std::string_view organisation, std::string_view application,
                             std::string_view signaturePath, std::string_view contentPath) {
    service.reset(bridge::getSignatureService(organisation, application));
    if (!service)
        return bridge::kOtherFailure;
    bridge::Signature::Data::SignedData* raw = nullptr;
    const int code = service->readSignedData(platform::Utf8ToUtf16(signaturePath),
                                             platform::Utf8ToUtf16(contentPath), &raw);
    data.reset(raw);
    return code;
}

int SignedFile::FirstValidSigner(bridge::Signature::Chain::SignatureCertificateChain** signer) {
    *signer = nullptr;
    if (const int code = data->getSignatures(signatures.out()); code != bridge::kSuccess)
        return code;
    auto* first = signatures.at<bridge::Signature::Chain::SignatureCertificateChain>(0);
    bool valid = false;
    // A signer that does not verify, or whose check itself fails, gives kOtherFailure rather than
    // the verify code.
    if (first == nullptr || first->verify(&valid) != bridge::kSuccess || !valid)
        return bridge::kOtherFailure;
    *signer = first;
    return bridge::kSuccess;
}

} // namespace sealkit
