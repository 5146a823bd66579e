#include "app/signing/CertificateIdentifier.h"

#include "bridge/Owned.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/certificate/X509Certificate.h"
#include "domain/CertificateOids.h"
#include "platform/Text.h"

namespace signing {

std::optional<std::string>
CertificateIdentifier(bridge::Certificate::Chain::PrivateKeyCertificateChain& chain) {
    bridge::Owned<bridge::Certificate::X509Certificate> certificate;
    const int code = chain.getMainCertificate(bridge::Into(certificate));
    if (code != bridge::kSuccess || !certificate)
        return std::nullopt;
    bridge::OwnedWide value(
        certificate->getExtensionForOIDAsString(domain::oid::kCertificateIdentifier));
    if (!value)
        return std::nullopt;
    return platform::Utf16ToUtf8(value.get());
}

std::string LowBytes(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text)
        out.push_back(static_cast<char>(unit & 0xff));
    return out;
}

} // namespace signing
