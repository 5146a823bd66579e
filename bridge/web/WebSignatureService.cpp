/*
 * Forwards the signature service's calls to its engine object in the same way as the
 * identification service. start and finish use the shared local-server helpers, and
 * getPendentPetition wraps the engine's next Document in a caller-owned proxy.
 */
#include "bridge/web/WebSignatureService.h"

#include "bridge/EngineCall.h"
#include "bridge/ServiceClasses.h"
#include "bridge/web/LocalServerCalls.h"

namespace bridge::Web::Signature {

int WebSignatureService::start(int number) {
    return GuardedCall("start", [&](EngineCall& call) {
        return StartLocalServer(call, gWebSignatureClasses.service, engineObject(), number);
    });
}

int WebSignatureService::finish() {
    // When SessionEnvFor yields no environment, the call fails at once, before GuardedCall runs.
    JNIEnv* env = SessionEnvFor("finish");
    if (env == nullptr)
        return kOtherFailure;
    // EngineCall clears what someone else left pending; it still costs this call its success.
    const bool leftOver = env->ExceptionCheck() == JNI_TRUE;
    const int code = GuardedCall("finish", [&](EngineCall& call) {
        return FinishLocalServer(call, gWebSignatureClasses.service, engineObject());
    });
    return leftOver ? int(kOtherFailure) : code;
}

int WebSignatureService::getPendentPetition(Data::Document** document) {
    // Cleared up front so that every failure, including no document waiting, leaves *document
    // null.
    if (document != nullptr)
        *document = nullptr;
    return GuardedCall("getPendentPetition", [&](EngineCall& call) {
        jmethodID method = call.Method(gWebSignatureClasses.service, "getPendentPetition",
                                       "()Lcom/kelvora/crypto/web/signature/data/Document;");
        if (method == nullptr || engineObject() == nullptr || document == nullptr)
            return int(kOtherFailure);
        jobject result = call.env()->CallObjectMethod(engineObject(), method);
        if (call.TakeException({}) != kSuccess || result == nullptr)
            return int(kOtherFailure);
        *document = call.Wrap<Data::Document>(result);
        return int(kSuccess);
    });
}

} // namespace bridge::Web::Signature
