#pragma once
// One certificate of a chain (java.security.cert.X509Certificate).
//
// Texts come back as new UTF-16 texts the caller frees with free(); none
// (nullptr) when the certificate lacks the attribute or extension. Object
// identifiers are dotted texts ("2.5.4.3").

#include "bridge/FileTime.h"
#include "bridge/proxy.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bridge::Certificate {

class X509Certificate : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    char16_t* getSubjectOIDValue(std::u16string_view oid);
    char16_t* getExtensionForOIDAsString(std::u16string_view oid);
    char16_t* getCommonName();      // 2.5.4.3
    char16_t* getSurname();         // 2.5.4.4
    char16_t* getGivenName();       // 2.5.4.42
    char16_t* getSubjectSerial();   // 2.5.4.5
    bool isQualified();             // extension 1.3.6.1.4.1.18332.40 present
    bool allowsWindowsActivation(); // extension 1.3.6.1.4.1.18332.41.1 present
    // The low 32 bits of the serial number; 0 when it cannot be read.
    std::int32_t getSerialNumber();
    // The whole serial number as lower-case hexadecimal, a new UTF-16 text
    // the caller frees with free(); none when it cannot be read. Two
    // certificates whose low 32 bits agree still differ here.
    char16_t* getSerialNumberText();
    // The SHA-256 of the certificate's SubjectPublicKeyInfo (DER), lower-case
    // hexadecimal: what names a key whatever certificate carries it. Empty
    // when it cannot be read.
    std::string getPublicKeySha256();
    // True when the extended key usage extension lists oid ("1.3.6.1.5.5.7.3.3").
    bool hasExtendedKeyUsage(std::string_view oid);
    // End of validity as milliseconds since 1970 UTC; false when the engine
    // gives no date.
    bool getNotAfterUtcMillis(std::int64_t* millis);
    // End of validity in local time, as a new FILETIME the caller frees with
    // free(); zero when the date cannot be converted; none when the engine
    // offers no date.
    FileTime* getNotAfter();
};

} // namespace bridge::Certificate
