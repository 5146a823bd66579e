#pragma once
// The object identifiers the system reads from certificates, each named once:
// the subject attributes of X.500 (RFC 4519) and the certification
// authority's own extensions under its arc 1.3.6.1.4.1.18332. The engine
// takes them as dotted UTF-16 texts.

#include <string_view>

namespace domain::oid {

// Subject attributes.
inline constexpr std::u16string_view kCommonName = u"2.5.4.3";
inline constexpr std::u16string_view kSurname = u"2.5.4.4";
inline constexpr std::u16string_view kSubjectSerial = u"2.5.4.5";
inline constexpr std::u16string_view kGivenName = u"2.5.4.42";

// The authority's extensions.
// The certificate identifier: keys the renewal decisions, answers the
// identification socket and preselects a certificate when signing.
inline constexpr std::u16string_view kCertificateIdentifier = u"1.3.6.1.4.1.18332.19";
// The holder's identity number (NIF).
inline constexpr std::u16string_view kIdentityNumber = u"1.3.6.1.4.1.18332.20.6";
// A qualified certificate (its key cannot be exported).
inline constexpr std::u16string_view kQualified = u"1.3.6.1.4.1.18332.40";
// May be activated in the system's certificate database; marks LEXNET use.
inline constexpr std::u16string_view kActivation = u"1.3.6.1.4.1.18332.41.1";
// Registration levels and the RDE mark.
inline constexpr std::u16string_view kLevelOne = u"1.3.6.1.4.1.18332.42.2";
inline constexpr std::u16string_view kRde = u"1.3.6.1.4.1.18332.42.3";
inline constexpr std::u16string_view kLevelTwo = u"1.3.6.1.4.1.18332.42.4";
// The holder signs for someone else: the three parts of the representation
// text of the signing mails (message 281).
inline constexpr std::u16string_view kRepresentation[] = {
    u"1.3.6.1.4.1.18332.10.1", u"1.3.6.1.4.1.18332.10.2", u"1.3.6.1.4.1.18332.10.3"};
// A legal person's certificate; its text is the representative's NIF.
inline constexpr std::u16string_view kLegalPerson = u"1.3.6.1.4.1.18332.10.4";
// Issued through a registration office (either of its two kinds).
inline constexpr std::u16string_view kRegistrationOffice = u"1.3.6.1.4.1.18332.10.41.2";
inline constexpr std::u16string_view kRegistrationOfficeOther = u"1.3.6.1.4.1.18332.10.41.4";

} // namespace domain::oid
