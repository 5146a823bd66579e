/*
 * Declares the global class records of the certificate service and certificate store families,
 * with their load and release functions. Plain jclass members hold a global reference set by the
 * load. Reference members alias a slot of gSharedClasses, so every family naming the same
 * exception class shares one reference.
 */
#pragma once
// Class tables of the certificate families: the certificate service, and the
// certificate store with its certificate, chain, key and enrolment groups.

#include "bridge/ClassTable.h"

#include <jni.h>

namespace bridge {

struct CertificateServiceClasses {
    jclass cryptoService = nullptr;
    jclass service = nullptr; // CertificateServerImpl
    // A reference, not a slot: taking its address in an entries list yields
    // &gSharedClasses.ioException.
    jclass& ioException = gSharedClasses.ioException;
    jclass& unrecoverableKey = gSharedClasses.unrecoverableKey;
    jclass fileOutputStream = nullptr;
    jclass fileInputStream = nullptr;
    jclass& fileNotFound = gSharedClasses.fileNotFound;
    jclass& badFormat = gSharedClasses.badFormat;
    jclass url = nullptr;
};

struct CertificateStoreClasses {
    jclass cryptoService = nullptr;
    jclass service = nullptr; // CertificateStoreServerImpl
    jclass& unrecoverableKey = gSharedClasses.unrecoverableKey;
    // The slots are grouped; certificate.calendar and chain.calendar are distinct, so Calendar is
    // held twice.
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
        jclass& badFormat = gSharedClasses.badFormat;
        jclass& fileNotFound = gSharedClasses.fileNotFound;
        jclass& remoteSevere = gSharedClasses.remoteSevere;
        jclass& ioException = gSharedClasses.ioException;
    } chain;
    struct {
        jclass privateKeyChain = nullptr;
        jclass fileOutputStream = nullptr;
        jclass& fileNotFound = gSharedClasses.fileNotFound;
        jclass& unrecoverableKey = gSharedClasses.unrecoverableKey;
    } key;
    // Most exception members here alias gSharedClasses; only service, fileInputStream and the two
    // chain classes are owned by this record.
    struct {
        jclass service = nullptr;
        jclass& fileNotFound = gSharedClasses.fileNotFound;
        jclass& badFormat = gSharedClasses.badFormat;
        jclass& ioException = gSharedClasses.ioException;
        jclass& remoteSevere = gSharedClasses.remoteSevere;
        jclass& unrecoverableKey = gSharedClasses.unrecoverableKey;
        jclass fileInputStream = nullptr;
        jclass selfSignedChain = nullptr;
        jclass temporalChain = nullptr;
    } enrollment;
};

// Read elsewhere too: the facade lookup in CryptoService.cpp takes cryptoService from the service
// record.
extern CertificateServiceClasses gCertificateServiceClasses;
extern CertificateStoreClasses gCertificateStoreClasses;

void LoadCertificateServiceClasses(JNIEnv* env);
void ReleaseCertificateServiceClasses(JNIEnv* env);
void LoadCertificateStoreClasses(JNIEnv* env);
void ReleaseCertificateStoreClasses(JNIEnv* env);

} // namespace bridge
