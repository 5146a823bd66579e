#include "bridge/ServiceClasses.h"

#include "bridge/ClassTable.h"

namespace bridge {

WebAuthenticationClasses gWebAuthenticationClasses;
WebIdentificationClasses gWebIdentificationClasses;
WebSignatureClasses gWebSignatureClasses;
TransportClasses gTransportClasses;
MimeContentClasses gMimeContentClasses;
CipherClasses gCipherClasses;

void LoadWebAuthenticationClasses(JNIEnv* env) {
    auto& t = gWebAuthenticationClasses;
    LoadClassEntries(
        env, {
                 {&t.service, "com/kelvora/crypto/web/authentication/WebAuthenticationService",
                  "Can't find WebAuthenticationService class\n"},
                 {&t.petition, "com/kelvora/crypto/web/authentication/data/Petition",
                  "Can't find Petition class\n"},
             });
}

void ReleaseWebAuthenticationClasses(JNIEnv* env) {
    ReleaseClassEntries(env,
                        {&gWebAuthenticationClasses.service, &gWebAuthenticationClasses.petition});
}

void LoadWebIdentificationClasses(JNIEnv* env) {
    auto& t = gWebIdentificationClasses;
    LoadClassEntries(
        env, {
                 {&t.service, "com/kelvora/crypto/web/identification/WebIdentificationService",
                  "Can't find WebIdentificationService class\n"},
                 {&t.petition, "com/kelvora/crypto/web/identification/data/Petition",
                  "Can't find Petition class\n"},
             });
}

void ReleaseWebIdentificationClasses(JNIEnv* env) {
    ReleaseClassEntries(env,
                        {&gWebIdentificationClasses.service, &gWebIdentificationClasses.petition});
}

void LoadWebSignatureClasses(JNIEnv* env) {
    auto& t = gWebSignatureClasses;
    LoadClassEntries(env, {
                              {&t.service, "com/kelvora/crypto/web/signature/WebSignatureService",
                               "Can't find WebSignatureService class\n"},
                              {&t.document, "com/kelvora/crypto/web/signature/data/Document",
                               "Can't find Document class\n"},
                          });
}

void ReleaseWebSignatureClasses(JNIEnv* env) {
    ReleaseClassEntries(env, {&gWebSignatureClasses.service, &gWebSignatureClasses.document});
}

void LoadTransportClasses(JNIEnv* env) {
    auto& t = gTransportClasses;
    LoadClassEntries(env, {
                              {&t.service, "com/kelvora/crypto/transport/TransportSignatureService",
                               "Can't find TransportSignatureServiceClass class\n"},
                              {&t.mailConfiguration,
                               "com/kelvora/crypto/transport/data/MailSignatureConfiguration",
                               "Can't find MailSignatureConfiguration class\n"},
                          });
    t.mailConfigurationConstructor = nullptr;
    if (t.mailConfiguration != nullptr) {
        t.mailConfigurationConstructor = env->GetMethodID(t.mailConfiguration, "<init>", "()V");
        if (t.mailConfigurationConstructor == nullptr)
            env->ExceptionClear();
    }
    LoadClassEntries(
        env, {
                 {&t.httpConfiguration, "com/kelvora/crypto/transport/data/HttpConfiguration",
                  "Can't find HttpSignatureConfiguration class\n"},
             });
}

void ReleaseTransportClasses(JNIEnv* env) {
    auto& t = gTransportClasses;
    t.mailConfigurationConstructor = nullptr;
    ReleaseClassEntries(env, {&t.service, &t.mailConfiguration, &t.httpConfiguration});
}

void LoadMimeContentClasses(JNIEnv* env) {
    auto& t = gMimeContentClasses;
    LoadClassEntries(
        env,
        {
            {&t.service, "com/kelvora/crypto/signature/content/server/MIMEContentServerImpl",
             "Can't find jMIMEContentSrvClass class\n"},
            {&t.content, "com/kelvora/crypto/signature/content/data/MIMEContent",
             "Can't find MIMEContent class\n"},
            {&t.fileOutputStream, "java/io/FileOutputStream",
             "Can't find FileOutputStream class\n"},
            {&t.fileInputStream, "java/io/FileInputStream", "Can't find FileInputStream class\n"},
            {&t.fileNotFound, "java/io/FileNotFoundException",
             "Can't find FileNotFoundException class\n"},
            {&t.file, "java/io/File", "Can't find File class\n"},
            {&t.ioException, "java/io/IOException", "Can't find IOException class\n"},
            {&t.cmsException, "org/bouncycastle/cms/CMSException",
             "Can't find CMSException class\n"},
        });
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
    }
    auto& d = t.data;
    LoadClassEntries(env,
                     {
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
                     });
}

void ReleaseMimeContentClasses(JNIEnv* env) {
    auto& t = gMimeContentClasses;
    auto& d = t.data;
    ReleaseClassEntries(env, {&t.service, &t.content, &t.fileOutputStream, &t.fileInputStream,
                              &t.fileNotFound, &t.file, &t.ioException, &t.cmsException, &d.content,
                              &d.unrecoverableKey, &d.authorization, &d.ioException,
                              &d.communication, &d.badFormat});
}

void LoadCipherClasses(JNIEnv* env) {
    auto& t = gCipherClasses;
    LoadClassEntries(
        env,
        {
            {&t.service, "com/kelvora/crypto/cipher/server/CipherServerImpl",
             "Can't find CipherService class\n"},
            {&t.string, "java/lang/String", "Can't find String class\n"},
            {&t.ioException, "java/io/IOException", "Can't find IOException class\n"},
            {&t.unrecoverableKey, "java/security/UnrecoverableKeyException", nullptr},
            {&t.recipientNotFound, "com/kelvora/crypto/cipher/exception/RecipientNotFoundException",
             nullptr},
            {&t.fileOutputStream, "java/io/FileOutputStream",
             "Can't find FileOutputStream class\n"},
            {&t.fileInputStream, "java/io/FileInputStream", "Can't find FileInputStream class\n"},
            {&t.fileNotFound, "java/io/FileNotFoundException",
             "Can't find FileNotFoundException class\n"},
            {&t.badFormat, "com/kelvora/crypto/exception/BadFormatException",
             "Can't find BadFormatException class\n"},
            {&t.url, "java/net/URL", "Can't find jURLClass class\n"},
        });
}

void ReleaseCipherClasses(JNIEnv* env) {
    auto& t = gCipherClasses;
    ReleaseClassEntries(env, {&t.service, &t.string, &t.ioException, &t.unrecoverableKey,
                              &t.recipientNotFound, &t.fileOutputStream, &t.fileInputStream,
                              &t.fileNotFound, &t.badFormat, &t.url});
}

} // namespace bridge
