#pragma once
// Loading and releasing the class tables of every proxy family.

#include <jni.h>

namespace bridge {

// In the session's order: certificate service, certificate store, signature
// service, time-stamp service, web authentication, web identification, web
// signature, transport, MIME content, cipher.
void LoadAllClassTables(JNIEnv* env);
// In the order of sealkit's finalisation: certificate store, certificate
// service, signature service, time-stamp service, cipher, web authentication,
// web identification, web signature, transport, MIME content.
void ReleaseAllClassTables(JNIEnv* env);

} // namespace bridge
