/*
 * Forwards each identification-service call to the engine object through GuardedCall, which gives
 * the lambda an EngineCall and returns its int result. start and finish use the shared
 * local-server helpers. getPendentPetition and processPetition look up their methods on the
 * service class by JNI signature, call them, and turn any pending engine exception into
 * kOtherFailure. A petition that is handed out is wrapped in a caller-owned proxy. Its runtime
 * class is first stored in gWebIdentificationClasses.petition, so later Petition method lookups
 * run against the class the engine actually returned.
 */
#include "bridge/web/WebIdentificationService.h"

#include "bridge/EngineCall.h"
#include "bridge/ServiceClasses.h"
#include "bridge/web/LocalServerCalls.h"

namespace bridge::Web::Identification {

namespace {

// The family keeps the class of the petitions the engine really hands out,
// so later lookups find methods of that class.
void KeepPetitionClass(JNIEnv* env, jobject petition) {
    // GetObjectClass gives a local reference, which is promoted to a global one before the local
    // is dropped, because the stored class must outlive this JNI frame.
    jclass actual = env->GetObjectClass(petition);
    auto global = static_cast<jclass>(env->NewGlobalRef(actual));
    env->DeleteLocalRef(actual);
    if (global == nullptr)
        return;
    // The previous global class is released only after the new one exists, so a failed
    // NewGlobalRef leaves the old class in place rather than none.
    if (gWebIdentificationClasses.petition != nullptr)
        env->DeleteGlobalRef(gWebIdentificationClasses.petition);
    gWebIdentificationClasses.petition = global;
}

} // namespace

int WebIdentificationService::start(int number) {
    return GuardedCall("start", [&](EngineCall& call) {
        return StartLocalServer(call, gWebIdentificationClasses.service, engineObject(), number);
    });
}

int WebIdentificationService::finish() {
    return GuardedCall("finish", [&](EngineCall& call) {
        return FinishLocalServer(call, gWebIdentificationClasses.service, engineObject());
    });
}

int WebIdentificationService::getPendentPetition(Data::Petition** petition) {
    // Cleared before any check, so every failure path, including a null engine object or an engine
    // exception, leaves the caller an empty pointer.
    if (petition != nullptr)
        *petition = nullptr;
    return GuardedCall("getPendentPetition", [&](EngineCall& call) {
        jmethodID method = call.Method(gWebIdentificationClasses.service, "getPendentPetition",
                                       "()Lcom/kelvora/crypto/web/identification/data/Petition;");
        if (method == nullptr || engineObject() == nullptr || petition == nullptr)
            return int(kOtherFailure);
        jobject result = call.env()->CallObjectMethod(engineObject(), method);
        // An exception and a null result (no petition waiting) both count as failure, and the
        // class is kept only for a real petition.
        if (call.TakeException({}) != kSuccess || result == nullptr)
            return int(kOtherFailure);
        KeepPetitionClass(call.env(), result);
        *petition = call.Wrap<Data::Petition>(result);
        return int(kSuccess);
    });
}

int WebIdentificationService::processPetition(const Data::Petition* petition,
                                              std::string_view identifier) {
    return GuardedCall("processPetition", [&](EngineCall& call) {
        jmethodID method = call.Method(
            gWebIdentificationClasses.service, "processPetition",
            "(Lcom/kelvora/crypto/web/identification/data/Petition;Ljava/lang/String;)V");
        // A null petition is refused here, before its engineObject would be read for the call's
        // argument.
        if (method == nullptr || engineObject() == nullptr || petition == nullptr)
            return int(kOtherFailure);
        call.env()->CallVoidMethod(engineObject(), method, petition->engineObject(),
                                   call.Utf8(identifier));
        return call.TakeException({}) == kSuccess ? int(kSuccess) : int(kOtherFailure);
    });
}

} // namespace bridge::Web::Identification
