/*
 * Asks the engine to verify one signature's chain through the verify()Z method of the
 * signatureChain class, inside GuardedCall.
 */
#include "bridge/signature/SignatureCertificateChain.h"

#include "bridge/EngineCall.h"
#include "bridge/SignatureClasses.h"

namespace bridge::Signature::Chain {

int SignatureCertificateChain::verify(bool* valid) {
    if (valid != nullptr)
        *valid = false;
    return GuardedCall("verify", [&](EngineCall& call) {
        jmethodID method = call.Method(gSignatureServiceClasses.signatureChain, "verify", "()Z");
        // A missing method, engine object or out pointer, and any exception, all give 6 with
        // *valid left false.
        if (method == nullptr || engineObject() == nullptr || valid == nullptr)
            return int(kOtherFailure);
        jboolean answer = call.env()->CallBooleanMethod(engineObject(), method);
        if (call.TakeException({}) != kSuccess)
            return int(kOtherFailure);
        *valid = answer == JNI_TRUE;
        return int(kSuccess);
    });
}

} // namespace bridge::Signature::Chain
