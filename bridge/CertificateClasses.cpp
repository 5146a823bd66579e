/*
 * Defines the two process-wide certificate class records and one entries list for each, which both
 * its load function and its release function walk. Each list names its record's slots by address.
 * For members that are references into gSharedClasses, that address is the shared slot itself.
 * LoadClassEntries therefore fills such a slot only once, and ReleaseClassEntries leaves it to
 * ReleaseSharedClasses. The list order fixes the order of the lookups and of the lines written for
 * missing classes.
 */
#include "bridge/CertificateClasses.h"

#include "bridge/ClassTable.h"

#include <span>

namespace bridge {

// Empty slots until the matching load function runs; the static lists below refer to them by
// address.
CertificateServiceClasses gCertificateServiceClasses;
CertificateStoreClasses gCertificateStoreClasses;

static std::span<const ClassEntry> CertificateServiceEntries() {
    auto& t = gCertificateServiceClasses;
    // Built once, on the first call, from the slot addresses of the global record, which never
    // move, so load and release see the same slots. The FileDescriptor entry targets the shared
    // slot directly because this record has no member for it.
    static const ClassEntry entries[] = {
        {&t.cryptoService, "com/kelvora/crypto/CryptoService", "Can't find CryptoService class\n"},
        {&t.service, "com/kelvora/crypto/certificate/server/CertificateServerImpl",
         "Can't find CertificateService class\n"},
        {&t.ioException, "java/io/IOException", "Can't find IOException class\n"},
        {&t.unrecoverableKey, "java/security/UnrecoverableKeyException",
         "Can't find UnrecoverableKeyException class\n"},
        {&t.fileOutputStream, "java/io/FileOutputStream", "Can't find FileOutputStream class\n"},
        {&gSharedClasses.fileDescriptor, "java/io/FileDescriptor",
         "Can't find FileDescriptor class\n"},
        {&t.fileInputStream, "java/io/FileInputStream", "Can't find FileInputStream class\n"},
        {&t.fileNotFound, "java/io/FileNotFoundException",
         "Can't find FileNotFoundException class\n"},
        {&t.badFormat, "com/kelvora/crypto/exception/BadFormatException",
         "Can't find BadFormatException class\n"},
        {&t.url, "java/net/URL", "Can't find jURLClass class\n"},
    };
    // A span over the static array: nothing is copied, and the pointers stay valid after the
    // return.
    return entries;
}

void LoadCertificateServiceClasses(JNIEnv* env) {
    // LoadAllClassTables runs this before the store list, so the shared slots named here are first
    // looked up here, and their missing-class lines appear here first.
    LoadClassEntries(env, CertificateServiceEntries());
}

void ReleaseCertificateServiceClasses(JNIEnv* env) {
    // Leaves the shared IOException, UnrecoverableKeyException, FileNotFoundException,
    // BadFormatException and FileDescriptor slots set.
    ReleaseClassEntries(env, CertificateServiceEntries());
}

static std::span<const ClassEntry> CertificateStoreEntries() {
    auto& t = gCertificateStoreClasses;
    // Short names for the four groups; the entries below take the addresses of their members.
    auto& c = t.certificate;
    auto& h = t.chain;
    auto& k = t.key;
    auto& e = t.enrollment;
    // Repeated classes behave according to the kind of slot. Calendar goes into two separate owned
    // slots, so it is looked up twice and held by two global references. FileDescriptor is listed
    // three times against one shared slot: once that slot is filled, the later entries skip it,
    // but while it stays empty each entry looks again and writes its own line.
    static const ClassEntry entries[] = {
        {&t.cryptoService, "com/kelvora/crypto/CryptoService", "Can't find CryptoService class\n"},
        {&t.service, "com/kelvora/crypto/certificate/server/CertificateStoreServerImpl",
         "Can't find CertificateStoreService class\n"},
        {&t.unrecoverableKey, "java/security/UnrecoverableKeyException",
         "Can't find UnrecoverableKeyException class\n"},
        {&c.x509, "java/security/cert/X509Certificate", "Can't find CertificaClass.\n"},
        {&c.util, "com/kelvora/crypto/certificate/util/CertificateUtil",
         "Can't find CertificaUtilClass.\n"},
        {&c.calendar, "java/util/Calendar", "Can't find Calendar class\n"},
        {&h.chain, "com/kelvora/crypto/certificate/data/CertificateChain",
         "Can't find CertificateChain class\n"},
        {&h.goodStatus, "com/kelvora/crypto/certificate/status/GoodStatus",
         "Can't find GoodStatus class\n"},
        {&h.revokedStatus, "org/bouncycastle/ocsp/RevokedStatus",
         "Can't find RevokedStatus class\n"},
        {&h.calendar, "java/util/Calendar", "Can't find Calendar class\n"},
        {&h.fileOutputStream, "java/io/FileOutputStream", "Can't find FileOutputStream class\n"},
        {&gSharedClasses.fileDescriptor, "java/io/FileDescriptor",
         "Can't find FileDescriptor class\n"},
        {&h.badFormat, "com/kelvora/crypto/exception/BadFormatException",
         "Can't find BadFormatException class\n"},
        {&h.fileNotFound, "java/io/FileNotFoundException",
         "Can't find FileNotFoundException class\n"},
        {&h.remoteSevere, "com/kelvora/crypto/exception/RemoteSevereException",
         "Can't find RemoteSevereException class\n"},
        {&h.ioException, "java/io/IOException", "Can't find IOException class\n"},
        {&k.privateKeyChain, "com/kelvora/crypto/certificate/data/PrivateKeyCertificateChain",
         "Can't find PrivateKeyCertificateChain class\n"},
        {&k.fileOutputStream, "java/io/FileOutputStream", "Can't find FileOutputStream class\n"},
        {&gSharedClasses.fileDescriptor, "java/io/FileDescriptor",
         "Can't find FileDescriptor class\n"},
        {&k.fileNotFound, "java/io/FileNotFoundException",
         "Can't find FileNotFoundException class\n"},
        {&k.unrecoverableKey, "java/security/UnrecoverableKeyException",
         "Can't find UnrecoverableKeyException class\n"},
        {&e.service, "com/kelvora/crypto/certificate/enrollment/CertificateStoreEnrollmentService",
         "Can't find CertificateStoreEnrollmentService class\n"},
        {&e.fileNotFound, "java/io/FileNotFoundException",
         "Can't find FileNotFoundException class\n"},
        {&e.badFormat, "com/kelvora/crypto/exception/BadFormatException",
         "Can't find BadFormatException class\n"},
        {&e.ioException, "java/io/IOException", "Can't find IOException class\n"},
        {&e.remoteSevere, "com/kelvora/crypto/exception/RemoteSevereException",
         "Can't find RemoteSevereException class\n"},
        {&e.unrecoverableKey, "java/security/UnrecoverableKeyException",
         "Can't find UnrecoverableKeyException class\n"},
        {&e.fileInputStream, "java/io/FileInputStream", "Can't find FileInputStream class\n"},
        {&e.selfSignedChain,
         "com/kelvora/crypto/certificate/enrollment/data/SelfSignedCertificateChain",
         "Can't find SelfSignedCertificateChain class\n"},
        {&e.temporalChain,
         "com/kelvora/crypto/certificate/enrollment/data/TemporalPrivateKeyCertificateChain",
         "Can't find TemporalPrivateKeyCertificateChain class\n"},
    };
    return entries;
}

void LoadCertificateStoreClasses(JNIEnv* env) {
    LoadClassEntries(env, CertificateStoreEntries());
}

void ReleaseCertificateStoreClasses(JNIEnv* env) {
    ReleaseClassEntries(env, CertificateStoreEntries());
}

} // namespace bridge
