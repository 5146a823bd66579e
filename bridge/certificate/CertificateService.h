#pragma once
// The engine's certificate service: writes chains to files and renders them
// as HTML pages. Paths and folders are UTF-16 texts.

#include "bridge/certificate/CertificateChain.h"
#include "bridge/proxy.h"

#include <string_view>

namespace bridge::Certificate {

class CertificateService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // The chain's certificates into the file at path. Opening:
    // FileNotFoundException 3; call: IOException 4.
    int writeCertificateChain(const Chain::CertificateChain* chain, std::u16string_view path);
    // An HTML page of the chain; the report's resources (pictures, layout)
    // come from baseFolder. Opening the file or making the folder's URL:
    // FileNotFoundException 3; call: BadFormatException 7.
    int exportToHTML(const Chain::CertificateChain* chain, std::u16string_view path,
                     std::u16string_view baseFolder);
    int exportToHTML(const Chain::CertificateChain* chain, std::u16string_view path);
};

} // namespace bridge::Certificate
