#pragma once
// One signed document as the engine holds it: its content, its envelope
// format and its signatures. Signatures are added with a private-key chain
// and its password (UTF-8); the document is then written by one of the
// signature service's save operations.

#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/proxy.h"
#include "bridge/signature/SignatureCertificateChain.h"
#include "bridge/signature/TimestampService.h"

#include <string_view>

namespace bridge::Signature::Data {

class SignedData : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    static constexpr std::size_t kMaxListedSignatures = 4;

    // 0 and at most the first four signatures, in order: time-stamped ones
    // as TimestampedSignatureCertificateChain, the others as
    // SignatureCertificateChain proxies.
    int getSignatures(ProxyList** signatures);
    // 0 and the new signature; UnrecoverableKeyException 1.
    int addSignature(const Certificate::Chain::PrivateKeyCertificateChain* chain,
                     std::string_view password, Chain::SignatureCertificateChain** signature);
    // 0 and the new signature with a time stamp of the connected responder;
    // UnrecoverableKeyException 1, CommunicationException 4,
    // BadFormatException 2 (a token that does not fit the signature).
    int addTimestampedSignature(const Certificate::Chain::PrivateKeyCertificateChain* chain,
                                std::string_view password,
                                const Timestamp::Responder::TimestampResponder* responder,
                                Chain::TimestampedSignatureCertificateChain** signature);
    // 0 and a new text (the engine's modified UTF-8) the caller frees with
    // free(); 6 when the engine names none.
    int getEnvelopeFormatName(char** name);
    // 0 and a new UTF-16 text the caller frees with free(); 6 when none.
    int getContentFileName(char16_t** name);
    // True when the envelope format is "HTML - S/MIME".
    bool isHtmlSmime();
};

} // namespace bridge::Signature::Data
