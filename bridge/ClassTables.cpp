/*
 * Runs each family's load in the session's order and each family's release in finalisation order.
 * Family releases skip the shared exception slots, so ReleaseSharedClasses comes last to empty
 * them.
 */
#include "bridge/ClassTables.h"

#include "bridge/CertificateClasses.h"
#include "bridge/ClassTable.h"
#include "bridge/ServiceClasses.h"
#include "bridge/SignatureClasses.h"

namespace bridge {

void LoadAllClassTables(JNIEnv* env) {
    // The first family that lists a shared class fills its slot; later lists skip it once it is
    // set.
    LoadCertificateServiceClasses(env);
    LoadCertificateStoreClasses(env);
    LoadSignatureServiceClasses(env);
    LoadTimestampServiceClasses(env);
    LoadWebAuthenticationClasses(env);
    LoadWebIdentificationClasses(env);
    LoadWebSignatureClasses(env);
    LoadTransportClasses(env);
    LoadMimeContentClasses(env);
    LoadCipherClasses(env);
}

void ReleaseAllClassTables(JNIEnv* env) {
    ReleaseCertificateStoreClasses(env);
    ReleaseCertificateServiceClasses(env);
    ReleaseSignatureServiceClasses(env);
    ReleaseTimestampServiceClasses(env);
    ReleaseCipherClasses(env);
    ReleaseWebAuthenticationClasses(env);
    ReleaseWebIdentificationClasses(env);
    ReleaseWebSignatureClasses(env);
    ReleaseTransportClasses(env);
    ReleaseMimeContentClasses(env);
    ReleaseSharedClasses(env);
}

} // namespace bridge
