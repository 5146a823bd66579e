/*
 * Declares the signature and time-stamp class tables, their globals, and their Load and Release
 * functions. Reference members are bound by their default initializers to gSharedClasses fields,
 * so these tables share their exception class slots with the other families.
 */
#pragma once
// Class tables of the signature and time-stamp families.

#include "bridge/ClassTable.h"

#include <jni.h>

namespace bridge {

struct SignatureServiceClasses {
    jclass service = nullptr; // SignatureServerImpl
    jclass fileOutputStream = nullptr;
    jclass fileInputStream = nullptr;
    jclass byteArrayInputStream = nullptr;
    jclass& fileNotFound = gSharedClasses.fileNotFound;
    jclass& ioException = gSharedClasses.ioException;
    jclass& cmsException = gSharedClasses.cmsException;
    jclass signaturePdf = nullptr;
    jclass url = nullptr;
    // The unnamed data sub-table holds the SignedData slot and shared exception slots; its
    // ioException is the same slot as the outer one.
    struct {
        jclass signedData = nullptr;
        jclass& unrecoverableKey = gSharedClasses.unrecoverableKey;
        jclass& authorization = gSharedClasses.authorization;
        jclass& ioException = gSharedClasses.ioException;
        jclass& communication = gSharedClasses.communication;
        jclass& badFormat = gSharedClasses.badFormat;
    } data;
    jclass signatureChain = nullptr;
    jclass timestampedChain = nullptr;
};

// Only service, file, fileInputStream and responder.responder are slots of this table alone.
struct TimestampServiceClasses {
    jclass service = nullptr;
    jclass& unrecoverableKey = gSharedClasses.unrecoverableKey;
    jclass& communication = gSharedClasses.communication;
    jclass file = nullptr;
    jclass fileInputStream = nullptr;
    jclass& fileNotFound = gSharedClasses.fileNotFound;
    jclass& ioException = gSharedClasses.ioException;
    // The responder sub-table repeats the outer table's shared unrecoverableKey and communication
    // slots and adds authorization.
    struct {
        jclass responder = nullptr;
        jclass& unrecoverableKey = gSharedClasses.unrecoverableKey;
        jclass& authorization = gSharedClasses.authorization;
        jclass& communication = gSharedClasses.communication;
    } responder;
};

extern SignatureServiceClasses gSignatureServiceClasses;
extern TimestampServiceClasses gTimestampServiceClasses;

void LoadSignatureServiceClasses(JNIEnv* env);
void ReleaseSignatureServiceClasses(JNIEnv* env);
void LoadTimestampServiceClasses(JNIEnv* env);
void ReleaseTimestampServiceClasses(JNIEnv* env);

} // namespace bridge
