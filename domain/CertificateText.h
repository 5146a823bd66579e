#pragma once
// What a certificate says, read through the engine: a subject attribute or
// an extension by its identifier (domain/CertificateOids.h), converted from
// the engine's UTF-16 to our 8-bit text; an absent one is empty. Every reader
// of certificates (the lists, the details, the requests and renewals, the
// signing mails, sealkit) goes through these.

#include "bridge/Owned.h"

#include <optional>
#include <string>
#include <string_view>

namespace bridge::Certificate {
class X509Certificate;
namespace Chain {
class CertificateChain;
class PrivateKeyCertificateChain;
} // namespace Chain
} // namespace bridge::Certificate

namespace domain {

std::string SubjectText(bridge::Certificate::X509Certificate& certificate, std::u16string_view oid);
std::string ExtensionText(bridge::Certificate::X509Certificate& certificate,
                          std::u16string_view oid);
// Whether the certificate carries the extension at all (an empty value counts).
bool HasExtension(bridge::Certificate::X509Certificate& certificate, std::u16string_view oid);

// The certificate identifier (oid::kCertificateIdentifier) of the chain's
// main certificate; none when the certificate lacks the extension.
std::optional<std::string>
CertificateIdentifierOf(bridge::Certificate::Chain::CertificateChain& chain);
std::optional<std::string>
CertificateIdentifierOf(bridge::Certificate::Chain::PrivateKeyCertificateChain& chain);

// The chain's main certificate; none when the engine gives none.
bridge::Owned<bridge::Certificate::X509Certificate>
MainCertificateOf(bridge::Certificate::Chain::CertificateChain& chain);

} // namespace domain
