#pragma once
// Class tables of the signature and time-stamp families.

#include <jni.h>

namespace bridge {

struct SignatureServiceClasses {
    jclass service = nullptr; // SignatureServerImpl
    jclass fileOutputStream = nullptr;
    jclass fileInputStream = nullptr;
    jclass byteArrayInputStream = nullptr;
    jclass fileNotFound = nullptr;
    jclass ioException = nullptr;
    jclass cmsException = nullptr;
    jclass signaturePdf = nullptr;
    jclass url = nullptr;
    struct {
        jclass signedData = nullptr;
        jclass unrecoverableKey = nullptr;
        jclass authorization = nullptr;
        jclass ioException = nullptr;
        jclass communication = nullptr;
        jclass badFormat = nullptr;
    } data;
    jclass signatureChain = nullptr;
    jclass timestampedChain = nullptr;
};

struct TimestampServiceClasses {
    jclass service = nullptr;
    jclass unrecoverableKey = nullptr;
    jclass communication = nullptr;
    jclass file = nullptr;
    jclass fileInputStream = nullptr;
    jclass fileNotFound = nullptr;
    jclass ioException = nullptr;
    struct {
        jclass responder = nullptr;
        jclass unrecoverableKey = nullptr;
        jclass authorization = nullptr;
        jclass communication = nullptr;
    } responder;
};

extern SignatureServiceClasses gSignatureServiceClasses;
extern TimestampServiceClasses gTimestampServiceClasses;

void LoadSignatureServiceClasses(JNIEnv* env);
void ReleaseSignatureServiceClasses(JNIEnv* env);
void LoadTimestampServiceClasses(JNIEnv* env);
void ReleaseTimestampServiceClasses(JNIEnv* env);

} // namespace bridge
