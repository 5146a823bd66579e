/*
 * Reads attributes of the engine's X.509 certificate, each inside a guarded value call that
 * returns a fallback (nullptr, 0, false or empty) on any failure. Subject attributes and
 * extensions go through two static helper methods that take the certificate and a dotted OID; the
 * fixed-name getters and the two extension tests are thin calls onto them. The other methods call
 * X509Certificate methods and methods of the objects those return, checking for a pending
 * exception after each call. Texts are copied into caller-owned UTF-16 buffers.
 */
#include "bridge/certificate/X509Certificate.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"
#include "bridge/JavaCalendar.h"
#include "bridge/JavaDigest.h"

#include <cstdio>
#include <cstdlib>

namespace bridge::Certificate {

namespace {

// Shared by both helper lookups: method names the static method to call, and missing is the
// message printed when that method cannot be found.
char16_t* CallCertificateUtil(jobject certificate, const char* method, std::u16string_view oid,
                              const char* missing) {
    return GuardedValue<char16_t*>(method, nullptr, [&](EngineCall& call) -> char16_t* {
        const auto& classes = gCertificateStoreClasses.certificate;
        jmethodID id = call.StaticMethod(
            classes.util, method,
            "(Ljava/security/cert/X509Certificate;Ljava/lang/String;)Ljava/lang/String;");
        // Only a missing method is reported on stderr; a null certificate returns nullptr without
        // a message.
        if (id == nullptr) {
            std::fputs(missing, stderr);
            return nullptr;
        }
        if (certificate == nullptr)
            return nullptr;
        jstring joid = call.Wide(oid);
        auto value = static_cast<jstring>(
            call.env()->CallStaticObjectMethod(classes.util, id, certificate, joid));
        if (call.Pending())
            return nullptr; // described and cleared by the guard
        return call.CopyWide(value);
    });
}

// Presence is all that counts: the extension's text is fetched and freed at once, so an extension
// whose text comes back nullptr counts as absent.
bool HasExtension(X509Certificate& certificate, std::u16string_view oid) {
    char16_t* value = certificate.getExtensionForOIDAsString(oid);
    bool present = value != nullptr;
    std::free(value);
    return present;
}

} // namespace

char16_t* X509Certificate::getSubjectOIDValue(std::u16string_view oid) {
    return CallCertificateUtil(engineObject(), "getSubjectOIDValue", oid,
                               "Can't find CertificateUtil.getOIDValue method.\n");
}

char16_t* X509Certificate::getExtensionForOIDAsString(std::u16string_view oid) {
    return CallCertificateUtil(engineObject(), "getExtensionForOIDAsString", oid,
                               "Can't find CertificateUtil.getExtensionForOIDAsString method.\n");
}

// Each getter passes the fixed OID its declaration names to getSubjectOIDValue.
char16_t* X509Certificate::getCommonName() {
    return getSubjectOIDValue(u"2.5.4.3");
}
char16_t* X509Certificate::getSurname() {
    return getSubjectOIDValue(u"2.5.4.4");
}
char16_t* X509Certificate::getGivenName() {
    return getSubjectOIDValue(u"2.5.4.42");
}
char16_t* X509Certificate::getSubjectSerial() {
    return getSubjectOIDValue(u"2.5.4.5");
}

bool X509Certificate::isQualified() {
    return HasExtension(*this, u"1.3.6.1.4.1.18332.40");
}
bool X509Certificate::allowsWindowsActivation() {
    return HasExtension(*this, u"1.3.6.1.4.1.18332.41.1");
}

std::int32_t X509Certificate::getSerialNumber() {
    return GuardedValue<std::int32_t>("getSerialNumber", 0, [&](EngineCall& call) -> std::int32_t {
        jmethodID method = call.Method(gCertificateStoreClasses.certificate.x509, "getSerialNumber",
                                       "()Ljava/math/BigInteger;");
        if (method == nullptr) {
            std::fputs("Can't find ciserialnumner.getSerialNumber method.\n", stderr);
            return 0;
        }
        if (engineObject() == nullptr)
            return 0;
        jobject number = call.env()->CallObjectMethod(engineObject(), method);
        if (number == nullptr || call.Pending())
            return 0;
        // longValue keeps the low 64 bits of the BigInteger, and only the low 32 of those survive
        // below.
        jmethodID longValue = call.MethodOfObject(number, "longValue", "()J");
        if (longValue == nullptr)
            return 0;
        // For serial 0x100000005, longValue gives 4294967301 and the cast keeps 5; serial
        // 0xFFFFFFFF becomes -1 because the low 32 bits are read as signed.
        jlong value = call.env()->CallLongMethod(number, longValue);
        if (call.Pending())
            return 0;
        // The low 32 bits, as the callers have always compared them.
        return static_cast<std::int32_t>(
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
    });
}

char16_t* X509Certificate::getSerialNumberText() {
    // Performs the same engine lookup as getSerialNumber but keeps every digit, so it serves where
    // the 32-bit value would collide.
    return GuardedValue<char16_t*>("getSerialNumber", nullptr, [&](EngineCall& call) -> char16_t* {
        jmethodID method = call.Method(gCertificateStoreClasses.certificate.x509, "getSerialNumber",
                                       "()Ljava/math/BigInteger;");
        if (method == nullptr || engineObject() == nullptr)
            return nullptr;
        jobject number = call.env()->CallObjectMethod(engineObject(), method);
        if (number == nullptr || call.Pending())
            return nullptr;
        jmethodID toString = call.MethodOfObject(number, "toString", "(I)Ljava/lang/String;");
        if (toString == nullptr)
            return nullptr;
        // Radix 16 gives lower-case hexadecimal without padding, so serial 255 reads "ff".
        auto text = static_cast<jstring>(call.env()->CallObjectMethod(number, toString, jint{16}));
        if (text == nullptr || call.Pending())
            return nullptr;
        return call.CopyWide(text);
    });
}

std::string X509Certificate::getPublicKeySha256() {
    return GuardedValue<std::string>("getPublicKey", {}, [&](EngineCall& call) -> std::string {
        jmethodID method = call.Method(gCertificateStoreClasses.certificate.x509, "getPublicKey",
                                       "()Ljava/security/PublicKey;");
        if (method == nullptr || engineObject() == nullptr)
            return {};
        jobject key = call.env()->CallObjectMethod(engineObject(), method);
        if (key == nullptr || call.Pending())
            return {};
        // An X.509 key's encoded form is its SubjectPublicKeyInfo.
        jmethodID encoded = call.MethodOfObject(key, "getEncoded", "()[B");
        if (encoded == nullptr)
            return {};
        // The digest covers exactly the bytes getEncoded returns, so the same key gives the same
        // hash in any certificate.
        auto bytes = static_cast<jbyteArray>(call.env()->CallObjectMethod(key, encoded));
        if (bytes == nullptr || call.Pending())
            return {};
        JavaDigest digest(call);
        digest.Update(bytes);
        // Finish yields no value on failure, and that becomes the empty string.
        return digest.Finish().value_or(std::string());
    });
}

bool X509Certificate::hasExtendedKeyUsage(std::string_view oid) {
    return GuardedValue<bool>("getExtendedKeyUsage", false, [&](EngineCall& call) -> bool {
        jmethodID method = call.Method(gCertificateStoreClasses.certificate.x509,
                                       "getExtendedKeyUsage", "()Ljava/util/List;");
        if (method == nullptr || engineObject() == nullptr)
            return false;
        jobject usages = call.env()->CallObjectMethod(engineObject(), method);
        if (usages == nullptr || call.Pending())
            return false; // no such extension
        jmethodID contains = call.MethodOfObject(usages, "contains", "(Ljava/lang/Object;)Z");
        if (contains == nullptr)
            return false;
        // The list holds dotted OID strings, so the OID is passed as a Java string and matched by
        // equals inside contains.
        const jboolean found = call.env()->CallBooleanMethod(usages, contains, call.Utf8(oid));
        // A pending exception from contains counts as not found, whatever flag came back.
        return !call.Pending() && found == JNI_TRUE;
    });
}

bool X509Certificate::getNotAfterUtcMillis(std::int64_t* millis) {
    return GuardedValue<bool>("getNotAfter", false, [&](EngineCall& call) -> bool {
        jmethodID method = call.Method(gCertificateStoreClasses.certificate.x509, "getNotAfter",
                                       "()Ljava/util/Date;");
        // *millis is written only on success; when the result is false it keeps whatever the
        // caller put there.
        if (method == nullptr || engineObject() == nullptr || millis == nullptr)
            return false;
        jobject date = call.env()->CallObjectMethod(engineObject(), method);
        if (date == nullptr || call.Pending())
            return false;
        jmethodID getTime = call.MethodOfObject(date, "getTime", "()J");
        if (getTime == nullptr)
            return false;
        // Date.getTime already counts milliseconds since 1970 UTC, so the value is stored as it
        // comes.
        const jlong value = call.env()->CallLongMethod(date, getTime);
        if (call.Pending())
            return false;
        *millis = value;
        return true;
    });
}

FileTime* X509Certificate::getNotAfter() {
    return GuardedValue<FileTime*>("getNotAfter", nullptr, [&](EngineCall& call) -> FileTime* {
        const auto& classes = gCertificateStoreClasses.certificate;
        jmethodID method = call.Method(classes.x509, "getNotAfter", "()Ljava/util/Date;");
        if (method == nullptr || engineObject() == nullptr)
            return nullptr;
        jobject date = call.env()->CallObjectMethod(engineObject(), method);
        if (call.Pending())
            return nullptr;
        // Allocated with malloc so the caller can release it with free().
        auto* out = static_cast<FileTime*>(std::malloc(sizeof(FileTime)));
        if (out == nullptr)
            return nullptr;
        *out = FileTime{};
        CalendarFields fields;
        if (ReadCalendarFields(call, classes.calendar, date, fields))
            *out = CalendarToFileTime(fields);
        return out;
    });
}

} // namespace bridge::Certificate
