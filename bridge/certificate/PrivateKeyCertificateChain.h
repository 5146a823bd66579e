#pragma once
// A chain whose main certificate comes with its private key
// (certificate/data/PrivateKeyCertificateChain).

#include "bridge/certificate/CertificateChain.h"

#include <string_view>

namespace bridge::Certificate::Chain {

class PrivateKeyCertificateChain : public CertificateChain {
public:
    using CertificateChain::CertificateChain;

    // The chain with its key as a PKCS#12 file at path, protected by
    // password (UTF-8 texts). Opening: FileNotFoundException 3; call:
    // UnrecoverableKeyException 1.
    int exportToPKCS12(std::string_view path, std::string_view password);
};

} // namespace bridge::Certificate::Chain
