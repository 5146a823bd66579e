#pragma once
// A chain of certificates held by the engine (certificate/data/CertificateChain
// and every class derived from it: private-key chains, signatures).

#include "bridge/certificate/CertificateStatus.h"
#include "bridge/certificate/X509Certificate.h"
#include "bridge/proxy.h"

#include <string_view>

namespace bridge::Certificate::Chain {

class CertificateChain : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // Asks the engine for the status of the main certificate. 0 and a new
    // status (good for an empty answer); BadFormatException 7,
    // RemoteSevereException 2, IOException 4.
    virtual int checkMainCertificateStatus(Status::CertificateStatus** status);
    // 0 and a new certificate proxy.
    int getMainCertificate(X509Certificate** certificate);
    // 0 and the certificates in the engine's order (X509Certificate proxies).
    int getMainCertificateChain(ProxyList** certificates);
    // The chain as the engine's XML, into the file at path (UTF-8 text).
    // Opening: FileNotFoundException 3; call: BadFormatException 7.
    int exportToXML(std::string_view path);
};

} // namespace bridge::Certificate::Chain
