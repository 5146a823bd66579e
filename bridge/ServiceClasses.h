/*
 * Declares the six class-table structs and their globals, plus one Load and one Release function
 * per family. Plain members are slots owned by a single table. Reference members bind, through
 * their default initializers, to fields of gSharedClasses, so every table naming
 * FileNotFoundException, IOException and the like reads and writes the same slot.
 */
#pragma once
// Class tables of the families whose proxies carry web, transport, MIME
// content and cipher work. They are loaded with the session like every other
// family; while the engine lacks a class, its table entry stays empty after
// the "Can't find" line.

#include "bridge/ClassTable.h"

#include <jni.h>

namespace bridge {

struct WebAuthenticationClasses {
    jclass service = nullptr;
    jclass petition = nullptr;
};

struct WebIdentificationClasses {
    jclass service = nullptr;
    jclass petition = nullptr;
};

struct WebSignatureClasses {
    jclass service = nullptr;
    jclass document = nullptr;
};

// This is the only table that also holds a method identifier. LoadTransportClasses sets it after
// the classes, and ReleaseTransportClasses clears it before them.
struct TransportClasses {
    jclass service = nullptr;
    jclass mailConfiguration = nullptr;
    jmethodID mailConfigurationConstructor = nullptr; // the one identifier kept
    jclass httpConfiguration = nullptr;
};

struct MimeContentClasses {
    jclass service = nullptr; // MIMEContentServerImpl
    jclass content = nullptr;
    jclass fileOutputStream = nullptr;
    jclass fileInputStream = nullptr;
    // Reference members like this one make these structs impossible to copy-assign.
    jclass& fileNotFound = gSharedClasses.fileNotFound;
    jclass file = nullptr;
    jclass& ioException = gSharedClasses.ioException;
    jclass& cmsException = gSharedClasses.cmsException;
    // The unnamed nested struct groups the data classes; its ioException refers to the same shared
    // slot as the outer ioException.
    struct {
        jclass content = nullptr;
        jclass& unrecoverableKey = gSharedClasses.unrecoverableKey;
        jclass& authorization = gSharedClasses.authorization;
        jclass& ioException = gSharedClasses.ioException;
        jclass& communication = gSharedClasses.communication;
        jclass& badFormat = gSharedClasses.badFormat;
    } data;
};

// ioException, unrecoverableKey, fileNotFound and badFormat are shared slots; the others belong to
// this table alone.
struct CipherClasses {
    jclass service = nullptr; // CipherServerImpl
    jclass string = nullptr;
    jclass& ioException = gSharedClasses.ioException;
    jclass& unrecoverableKey = gSharedClasses.unrecoverableKey;
    jclass recipientNotFound = nullptr;
    jclass fileOutputStream = nullptr;
    jclass fileInputStream = nullptr;
    jclass& fileNotFound = gSharedClasses.fileNotFound;
    jclass& badFormat = gSharedClasses.badFormat;
    jclass url = nullptr;
};

extern WebAuthenticationClasses gWebAuthenticationClasses;
extern WebIdentificationClasses gWebIdentificationClasses;
extern WebSignatureClasses gWebSignatureClasses;
extern TransportClasses gTransportClasses;
extern MimeContentClasses gMimeContentClasses;
extern CipherClasses gCipherClasses;

void LoadWebAuthenticationClasses(JNIEnv* env);
void ReleaseWebAuthenticationClasses(JNIEnv* env);
void LoadWebIdentificationClasses(JNIEnv* env);
void ReleaseWebIdentificationClasses(JNIEnv* env);
void LoadWebSignatureClasses(JNIEnv* env);
void ReleaseWebSignatureClasses(JNIEnv* env);
void LoadTransportClasses(JNIEnv* env);
void ReleaseTransportClasses(JNIEnv* env);
void LoadMimeContentClasses(JNIEnv* env);
void ReleaseMimeContentClasses(JNIEnv* env);
void LoadCipherClasses(JNIEnv* env);
void ReleaseCipherClasses(JNIEnv* env);

} // namespace bridge
