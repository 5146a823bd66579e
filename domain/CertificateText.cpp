/*
 * Reads certificate texts through the engine: each reader takes the engine's UTF-16 result, wraps
 * it so it is released, and converts it to 8-bit text. MainCertificateOf fetches a chain's main
 * certificate, and CertificateIdentifierOf reads an extension from that certificate; both chain
 * overloads share one body.
 */
#include "domain/CertificateText.h"

#include "bridge/certificate/CertificateChain.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/certificate/X509Certificate.h"
#include "domain/CertificateOids.h"
#include "platform/Text.h"

namespace domain {
namespace {

// Takes the engine's text into an OwnedWide; a null text yields an empty string, so an absent
// value and an empty one read the same.
std::string Converted(char16_t* text) {
    bridge::OwnedWide owned(text);
    return owned ? platform::Utf16ToUtf8(owned.get()) : std::string();
}

} // namespace

std::string SubjectText(bridge::Certificate::X509Certificate& certificate,
                        std::u16string_view oid) {
    return Converted(certificate.getSubjectOIDValue(oid));
}

std::string ExtensionText(bridge::Certificate::X509Certificate& certificate,
                          std::u16string_view oid) {
    return Converted(certificate.getExtensionForOIDAsString(oid));
}

bool HasExtension(bridge::Certificate::X509Certificate& certificate, std::u16string_view oid) {
    return bridge::OwnedWide(certificate.getExtensionForOIDAsString(oid)) != nullptr;
}

std::optional<std::string>
CertificateIdentifierOf(bridge::Certificate::Chain::CertificateChain& chain) {
    auto main = MainCertificateOf(chain);
    if (!main)
        return std::nullopt;
    // Unlike ExtensionText, this keeps absent apart from empty: a missing extension gives nullopt,
    // while an empty one gives an empty string.
    bridge::OwnedWide value(main->getExtensionForOIDAsString(oid::kCertificateIdentifier));
    if (!value)
        return std::nullopt;
    return platform::Utf16ToUtf8(value.get());
}

std::optional<std::string>
CertificateIdentifierOf(bridge::Certificate::Chain::PrivateKeyCertificateChain& chain) {
    // The upcast selects the base-chain overload; without it, this call would choose itself again.
    return CertificateIdentifierOf(
        static_cast<bridge::Certificate::Chain::CertificateChain&>(chain));
}

bridge::Owned<bridge::Certificate::X509Certificate>
MainCertificateOf(bridge::Certificate::Chain::CertificateChain& chain) {
    bridge::Owned<bridge::Certificate::X509Certificate> main;
    if (chain.getMainCertificate(bridge::Into(main)) != bridge::kSuccess)
        main.reset();
    return main;
}

} // namespace domain
