/*
 * Defines the signature and time-stamp class tables and the functions that fill and empty them.
 * Each family's entry function builds a static array of slot, class name and message on its first
 * call. Both its Load and Release functions pass that same array on, so a release walks exactly
 * the slots its load filled. Slots that are reference members lead into gSharedClasses and are
 * shared with the other families.
 */
#include "bridge/SignatureClasses.h"

#include "bridge/ClassTable.h"

#include <span>

namespace bridge {

// These are globals with static storage, so the slot addresses captured in the entry arrays stay
// valid.
SignatureServiceClasses gSignatureServiceClasses;
TimestampServiceClasses gTimestampServiceClasses;

static std::span<const ClassEntry> SignatureServiceEntries() {
    auto& t = gSignatureServiceClasses;
    auto& d = t.data;
    // t.ioException and d.ioException both refer to gSharedClasses.ioException, so that one slot
    // is listed twice here. The FileDescriptor slot also belongs to gSharedClasses.
    static const ClassEntry entries[] = {
        {&t.service, "com/kelvora/crypto/signature/server/SignatureServerImpl",
         "Can't find SignatureService class\n"},
        {&t.fileOutputStream, "java/io/FileOutputStream", "Can't find FileOutputStream class\n"},
        {&gSharedClasses.fileDescriptor, "java/io/FileDescriptor",
         "Can't find FileDescriptor class\n"},
        {&t.fileInputStream, "java/io/FileInputStream", "Can't find FileInputStream class\n"},
        {&t.byteArrayInputStream, "java/io/ByteArrayInputStream",
         "Can't find ByteArrayInputStream class\n"},
        {&t.fileNotFound, "java/io/FileNotFoundException",
         "Can't find FileNotFoundException class\n"},
        {&t.ioException, "java/io/IOException", "Can't find IOException class\n"},
        {&t.cmsException, "org/bouncycastle/cms/CMSException", "Can't find CMSException class\n"},
        kDescribePending,
        {&t.signaturePdf, "com/kelvora/crypto/signature/pdf/SignaturePDF",
         "Can't find SignaturePDF class\n"},
        kDescribePending,
        {&t.url, "java/net/URL", "Can't find jURLClass class\n"},
        {&d.signedData, "com/kelvora/crypto/signature/data/SignedData",
         "Can't find SignedData class\n"},
        {&d.unrecoverableKey, "java/security/UnrecoverableKeyException",
         "Can't find UnrecoverableKeyException class\n"},
        {&d.authorization, "com/kelvora/crypto/exception/AuthorizationException",
         "Can't find AuthorizationException class\n"},
        {&d.ioException, "java/io/IOException", "Can't find IOException class\n"},
        {&d.communication, "com/kelvora/crypto/exception/CommunicationException",
         "Can't find CommunicationException class\n"},
        {&d.badFormat, "com/kelvora/crypto/exception/BadFormatException",
         "Can't find BadFormatException class\n"},
        {&t.signatureChain, "com/kelvora/crypto/signature/data/SignatureCertificateChain",
         "Can't find SignatureCertificateChain class\n"},
        {&t.timestampedChain,
         "com/kelvora/crypto/signature/data/TimestampedSignatureCertificateChain",
         "Can't find TimestampedSignatureCertificateChain class\n"},
    };
    return entries;
}

// Fills the signature slots, including the shared ones that other families list as well.
void LoadSignatureServiceClasses(JNIEnv* env) {
    LoadClassEntries(env, SignatureServiceEntries());
}

// Passes the same static array the load used, shared slots included.
void ReleaseSignatureServiceClasses(JNIEnv* env) {
    ReleaseClassEntries(env, SignatureServiceEntries());
}

static std::span<const ClassEntry> TimestampServiceEntries() {
    auto& t = gTimestampServiceClasses;
    // r names the responder sub-table; only its responder slot is its own.
    auto& r = t.responder;
    // The shared UnrecoverableKeyException and CommunicationException slots appear twice each,
    // once through the table and once through its responder sub-table, because both refer to the
    // same gSharedClasses fields.
    static const ClassEntry entries[] = {
        {&t.service, "com/kelvora/crypto/signature/timestamp/TimestampService",
         "Can't find TimestampService class\n"},
        {&t.unrecoverableKey, "java/security/UnrecoverableKeyException",
         "Can't find UnrecoverableKeyException class\n"},
        {&t.communication, "com/kelvora/crypto/exception/CommunicationException",
         "Can't find CommunicationException class\n"},
        {&t.file, "java/io/File", "Can't find File class\n"},
        {&t.fileInputStream, "java/io/FileInputStream", "Can't find FileInputStream class\n"},
        {&t.fileNotFound, "java/io/FileNotFoundException",
         "Can't find FileNotFoundException class\n"},
        {&t.ioException, "java/io/IOException", "Can't find IOException class\n"},
        {&r.responder, "com/kelvora/crypto/signature/timestamp/data/TimestampResponder",
         "Can't find TimestampResponder class\n"},
        {&r.unrecoverableKey, "java/security/UnrecoverableKeyException",
         "Can't find UnrecoverableKeyException class\n"},
        {&r.authorization, "com/kelvora/crypto/exception/AuthorizationException",
         "Can't find AuthorizationException class\n"},
        {&r.communication, "com/kelvora/crypto/exception/CommunicationException",
         "Can't find CommunicationException class\n"},
    };
    return entries;
}

void LoadTimestampServiceClasses(JNIEnv* env) {
    LoadClassEntries(env, TimestampServiceEntries());
}

// Walks the same static array that LoadTimestampServiceClasses used.
void ReleaseTimestampServiceClasses(JNIEnv* env) {
    ReleaseClassEntries(env, TimestampServiceEntries());
}

} // namespace bridge
