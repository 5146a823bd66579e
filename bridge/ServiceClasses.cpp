/*
 * Defines the class tables of the web, transport, MIME content and cipher families, and the
 * functions that fill and empty them. Each family has one entry function that returns a static
 * array of slot, class name and message. Its Load and Release functions pass that same array to
 * LoadClassEntries and ReleaseClassEntries, so a release visits exactly the slots its load did.
 * Slots that are reference members in the table structs point into gSharedClasses, so several
 * families fill and release the same shared slot.
 */
#include "bridge/ServiceClasses.h"

#include "bridge/ClassTable.h"

#include <span>

namespace bridge {

// Each table is a global with static storage, so the slot addresses kept in the entry arrays stay
// valid for the life of the program.
WebAuthenticationClasses gWebAuthenticationClasses;
WebIdentificationClasses gWebIdentificationClasses;
WebSignatureClasses gWebSignatureClasses;
TransportClasses gTransportClasses;
MimeContentClasses gMimeContentClasses;
CipherClasses gCipherClasses;

static std::span<const ClassEntry> WebAuthenticationEntries() {
    auto& t = gWebAuthenticationClasses;
    // A function-local static is built on the first call only; later calls, including the one from
    // Release, return the same entries.
    static const ClassEntry entries[] = {
        {&t.service, "com/kelvora/crypto/web/authentication/WebAuthenticationService",
         "Can't find WebAuthenticationService class\n"},
        {&t.petition, "com/kelvora/crypto/web/authentication/data/Petition",
         "Can't find Petition class\n"},
    };
    return entries;
}

void LoadWebAuthenticationClasses(JNIEnv* env) {
    LoadClassEntries(env, WebAuthenticationEntries());
}

void ReleaseWebAuthenticationClasses(JNIEnv* env) {
    ReleaseClassEntries(env, WebAuthenticationEntries());
}

static std::span<const ClassEntry> WebIdentificationEntries() {
    auto& t = gWebIdentificationClasses;
    static const ClassEntry entries[] = {
        {&t.service, "com/kelvora/crypto/web/identification/WebIdentificationService",
         "Can't find WebIdentificationService class\n"},
        {&t.petition, "com/kelvora/crypto/web/identification/data/Petition",
         "Can't find Petition class\n"},
    };
    return entries;
}

void LoadWebIdentificationClasses(JNIEnv* env) {
    LoadClassEntries(env, WebIdentificationEntries());
}

void ReleaseWebIdentificationClasses(JNIEnv* env) {
    ReleaseClassEntries(env, WebIdentificationEntries());
}

static std::span<const ClassEntry> WebSignatureEntries() {
    auto& t = gWebSignatureClasses;
    static const ClassEntry entries[] = {
        {&t.service, "com/kelvora/crypto/web/signature/WebSignatureService",
         "Can't find WebSignatureService class\n"},
        {&t.document, "com/kelvora/crypto/web/signature/data/Document",
         "Can't find Document class\n"},
    };
    return entries;
}

void LoadWebSignatureClasses(JNIEnv* env) {
    LoadClassEntries(env, WebSignatureEntries());
}

void ReleaseWebSignatureClasses(JNIEnv* env) {
    ReleaseClassEntries(env, WebSignatureEntries());
}

static std::span<const ClassEntry> TransportEntries() {
    auto& t = gTransportClasses;
    static const ClassEntry entries[] = {
        {&t.service, "com/kelvora/crypto/transport/TransportSignatureService",
         "Can't find TransportSignatureServiceClass class\n"},
        {&t.mailConfiguration, "com/kelvora/crypto/transport/data/MailSignatureConfiguration",
         "Can't find MailSignatureConfiguration class\n"},
        {&t.httpConfiguration, "com/kelvora/crypto/transport/data/HttpConfiguration",
         "Can't find HttpSignatureConfiguration class\n"},
    };
    return entries;
}

// Loads the transport classes, then looks up MailSignatureConfiguration's no-argument constructor,
// the one method identifier these tables keep.
void LoadTransportClasses(JNIEnv* env) {
    auto& t = gTransportClasses;
    LoadClassEntries(env, TransportEntries());
    // Cleared first, so a load whose class lookup failed does not keep an identifier from an
    // earlier load.
    t.mailConfigurationConstructor = nullptr;
    if (t.mailConfiguration != nullptr) {
        t.mailConfigurationConstructor = env->GetMethodID(t.mailConfiguration, "<init>", "()V");
        // GetMethodID leaves a NoSuchMethodError pending when the constructor is missing. It is
        // cleared so the slot just stays null and later JNI calls are not made with an exception
        // pending.
        if (t.mailConfigurationConstructor == nullptr)
            env->ExceptionClear();
    }
}

void ReleaseTransportClasses(JNIEnv* env) {
    // The identifier belongs to the class about to be released, so it is dropped first and never
    // outlives the class reference.
    gTransportClasses.mailConfigurationConstructor = nullptr;
    ReleaseClassEntries(env, TransportEntries());
}

static std::span<const ClassEntry> MimeContentEntries() {
    auto& t = gMimeContentClasses;
    // d names the nested data table, whose reference slots also point into gSharedClasses.
    auto& d = t.data;
    // t.ioException and d.ioException both refer to gSharedClasses.ioException, so that one slot
    // is listed twice. MIMEContent, by contrast, is looked up into two separate slots, t.content
    // and d.content, and the FileDescriptor slot belongs to gSharedClasses as in the cipher list.
    static const ClassEntry entries[] = {
        {&t.service, "com/kelvora/crypto/signature/content/server/MIMEContentServerImpl",
         "Can't find jMIMEContentSrvClass class\n"},
        {&t.content, "com/kelvora/crypto/signature/content/data/MIMEContent",
         "Can't find MIMEContent class\n"},
        {&t.fileOutputStream, "java/io/FileOutputStream", "Can't find FileOutputStream class\n"},
        {&gSharedClasses.fileDescriptor, "java/io/FileDescriptor",
         "Can't find FileDescriptor class\n"},
        {&t.fileInputStream, "java/io/FileInputStream", "Can't find FileInputStream class\n"},
        {&t.fileNotFound, "java/io/FileNotFoundException",
         "Can't find FileNotFoundException class\n"},
        {&t.file, "java/io/File", "Can't find File class\n"},
        {&t.ioException, "java/io/IOException", "Can't find IOException class\n"},
        {&t.cmsException, "org/bouncycastle/cms/CMSException", "Can't find CMSException class\n"},
        kDescribePending,
        {&d.content, "com/kelvora/crypto/signature/content/data/MIMEContent",
         "Can't find MIMEContent class\n"},
        {&d.unrecoverableKey, "java/security/UnrecoverableKeyException",
         "Can't find UnrecoverableKeyException class\n"},
        {&d.authorization, "com/kelvora/crypto/exception/AuthorizationException",
         "Can't find AuthorizationException class\n"},
        {&d.ioException, "java/io/IOException", "Can't find IOException class\n"},
        {&d.communication, "com/kelvora/crypto/exception/CommunicationException",
         "Can't find CommunicationException class\n"},
        {&d.badFormat, "com/kelvora/crypto/exception/BadFormatException",
         "Can't find BadFormatException class\n"},
    };
    return entries;
}

void LoadMimeContentClasses(JNIEnv* env) {
    LoadClassEntries(env, MimeContentEntries());
}

void ReleaseMimeContentClasses(JNIEnv* env) {
    ReleaseClassEntries(env, MimeContentEntries());
}

static std::span<const ClassEntry> CipherEntries() {
    auto& t = gCipherClasses;
    // The UnrecoverableKeyException and RecipientNotFoundException entries carry no message,
    // unlike every other entry here. The UnrecoverableKeyException slot is the shared one that the
    // MIME content list names with a message.
    static const ClassEntry entries[] = {
        {&t.service, "com/kelvora/crypto/cipher/server/CipherServerImpl",
         "Can't find CipherService class\n"},
        {&t.string, "java/lang/String", "Can't find String class\n"},
        {&t.ioException, "java/io/IOException", "Can't find IOException class\n"},
        {&t.unrecoverableKey, "java/security/UnrecoverableKeyException", nullptr},
        {&t.recipientNotFound, "com/kelvora/crypto/cipher/exception/RecipientNotFoundException",
         nullptr},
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
    return entries;
}

// Fills the cipher slots, several of which are shared with other families through gSharedClasses.
void LoadCipherClasses(JNIEnv* env) {
    LoadClassEntries(env, CipherEntries());
}

// The shared slots are passed here too, so the same gSharedClasses entries that other families
// list also reach ReleaseClassEntries from this family.
void ReleaseCipherClasses(JNIEnv* env) {
    ReleaseClassEntries(env, CipherEntries());
}

} // namespace bridge
