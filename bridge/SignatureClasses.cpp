#include "bridge/SignatureClasses.h"

#include "bridge/ClassTable.h"

namespace bridge {

SignatureServiceClasses gSignatureServiceClasses;
TimestampServiceClasses gTimestampServiceClasses;

namespace {

void DescribePending(JNIEnv* env) {
    if (!env->ExceptionCheck())
        return;
    env->ExceptionDescribe();
    env->ExceptionClear();
}

} // namespace

void LoadSignatureServiceClasses(JNIEnv* env) {
    auto& t = gSignatureServiceClasses;
    LoadClassEntries(
        env,
        {
            {&t.service, "com/kelvora/crypto/signature/server/SignatureServerImpl",
             "Can't find SignatureService class\n"},
            {&t.fileOutputStream, "java/io/FileOutputStream",
             "Can't find FileOutputStream class\n"},
            {&t.fileInputStream, "java/io/FileInputStream", "Can't find FileInputStream class\n"},
            {&t.byteArrayInputStream, "java/io/ByteArrayInputStream",
             "Can't find ByteArrayInputStream class\n"},
            {&t.fileNotFound, "java/io/FileNotFoundException",
             "Can't find FileNotFoundException class\n"},
            {&t.ioException, "java/io/IOException", "Can't find IOException class\n"},
            {&t.cmsException, "org/bouncycastle/cms/CMSException",
             "Can't find CMSException class\n"},
        });
    DescribePending(env);
    LoadClassEntries(env, {
                              {&t.signaturePdf, "com/kelvora/crypto/signature/pdf/SignaturePDF",
                               "Can't find SignaturePDF class\n"},
                          });
    DescribePending(env);
    LoadClassEntries(env, {
                              {&t.url, "java/net/URL", "Can't find jURLClass class\n"},
                          });
    auto& d = t.data;
    LoadClassEntries(env,
                     {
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
                     });
    LoadClassEntries(
        env, {
                 {&t.signatureChain, "com/kelvora/crypto/signature/data/SignatureCertificateChain",
                  "Can't find SignatureCertificateChain class\n"},
                 {&t.timestampedChain,
                  "com/kelvora/crypto/signature/data/TimestampedSignatureCertificateChain",
                  "Can't find TimestampedSignatureCertificateChain class\n"},
             });
}

void ReleaseSignatureServiceClasses(JNIEnv* env) {
    auto& t = gSignatureServiceClasses;
    auto& d = t.data;
    ReleaseClassEntries(
        env, {&t.service, &t.fileOutputStream, &t.fileInputStream, &t.byteArrayInputStream,
              &t.fileNotFound, &t.ioException, &t.cmsException, &t.signaturePdf, &t.url,
              &d.signedData, &d.unrecoverableKey, &d.authorization, &d.ioException,
              &d.communication, &d.badFormat, &t.signatureChain, &t.timestampedChain});
}

void LoadTimestampServiceClasses(JNIEnv* env) {
    auto& t = gTimestampServiceClasses;
    auto& r = t.responder;
    LoadClassEntries(
        env,
        {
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
        });
}

void ReleaseTimestampServiceClasses(JNIEnv* env) {
    auto& t = gTimestampServiceClasses;
    auto& r = t.responder;
    ReleaseClassEntries(env, {&t.service, &t.unrecoverableKey, &t.communication, &t.file,
                              &t.fileInputStream, &t.fileNotFound, &t.ioException, &r.responder,
                              &r.unrecoverableKey, &r.authorization, &r.communication});
}

} // namespace bridge
