#pragma once
// Class tables of the certificate families: the certificate service, and the
// certificate store with its certificate, chain, key and enrolment groups.

#include <jni.h>

namespace bridge {

struct CertificateServiceClasses {
    jclass cryptoService = nullptr;
    jclass service = nullptr; // CertificateServerImpl
    jclass ioException = nullptr;
    jclass unrecoverableKey = nullptr;
    jclass fileOutputStream = nullptr;
    jclass fileInputStream = nullptr;
    jclass fileNotFound = nullptr;
    jclass badFormat = nullptr;
    jclass url = nullptr;
};

struct CertificateStoreClasses {
    jclass cryptoService = nullptr;
    jclass service = nullptr; // CertificateStoreServerImpl
    jclass unrecoverableKey = nullptr;
    struct {
        jclass x509 = nullptr;
        jclass util = nullptr;
        jclass calendar = nullptr;
    } certificate;
    struct {
        jclass chain = nullptr;
        jclass goodStatus = nullptr;
        jclass revokedStatus = nullptr;
        jclass calendar = nullptr;
        jclass fileOutputStream = nullptr;
        jclass badFormat = nullptr;
        jclass fileNotFound = nullptr;
        jclass remoteSevere = nullptr;
        jclass ioException = nullptr;
    } chain;
    struct {
        jclass privateKeyChain = nullptr;
        jclass fileOutputStream = nullptr;
        jclass fileNotFound = nullptr;
        jclass unrecoverableKey = nullptr;
    } key;
    struct {
        jclass service = nullptr;
        jclass fileNotFound = nullptr;
        jclass badFormat = nullptr;
        jclass ioException = nullptr;
        jclass remoteSevere = nullptr;
        jclass unrecoverableKey = nullptr;
        jclass fileInputStream = nullptr;
        jclass selfSignedChain = nullptr;
        jclass temporalChain = nullptr;
    } enrollment;
};

extern CertificateServiceClasses gCertificateServiceClasses;
extern CertificateStoreClasses gCertificateStoreClasses;

void LoadCertificateServiceClasses(JNIEnv* env);
void ReleaseCertificateServiceClasses(JNIEnv* env);
void LoadCertificateStoreClasses(JNIEnv* env);
void ReleaseCertificateStoreClasses(JNIEnv* env);

} // namespace bridge
