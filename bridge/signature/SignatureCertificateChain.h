#pragma once
// One signature of a signed document, as the chain of the signer's
// certificates; the time-stamped kind also carries a time stamp.

#include "bridge/certificate/CertificateChain.h"

namespace bridge::Signature::Chain {

class SignatureCertificateChain : public Certificate::Chain::CertificateChain {
public:
    using CertificateChain::CertificateChain;

    // 0 and the engine's answer (signature value, content digest and the
    // signer's chain to a trust anchor); 6 and false when the engine failed.
    int verify(bool* valid);
};

class TimestampedSignatureCertificateChain : public SignatureCertificateChain {
public:
    using SignatureCertificateChain::SignatureCertificateChain;
};

} // namespace bridge::Signature::Chain
