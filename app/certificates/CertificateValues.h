#pragma once
// Texts of a certificate as the request and renewal workflows read them:
// a subject attribute or an extension by its dotted number, converted from
// the engine's UTF-16 to our 8-bit text; an absent one is empty.

#include "bridge/Owned.h"

#include <string>
#include <string_view>

namespace bridge::Certificate {
class X509Certificate;
namespace Chain {
class CertificateChain;
}
} // namespace bridge::Certificate

// Dotted numbers the workflows read.
inline constexpr std::u16string_view kOidCommonName = u"2.5.4.3";
inline constexpr std::u16string_view kOidSurname = u"2.5.4.4";
inline constexpr std::u16string_view kOidSerialNumber = u"2.5.4.5";
inline constexpr std::u16string_view kOidGivenName = u"2.5.4.42";
inline constexpr std::u16string_view kOidRenewalKey = u"1.3.6.1.4.1.18332.19";
inline constexpr std::u16string_view kOidQualified = u"1.3.6.1.4.1.18332.40";

// The chain's main certificate; none when the engine gives none.
bridge::Owned<bridge::Certificate::X509Certificate>
MainCertificateOf(bridge::Certificate::Chain::CertificateChain& chain);

std::string SubjectText(bridge::Certificate::X509Certificate& certificate, std::u16string_view oid);
std::string ExtensionText(bridge::Certificate::X509Certificate& certificate,
                          std::u16string_view oid);
