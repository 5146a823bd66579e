/*
 * Lists an organisation's time-stamp responders and opens one. getResponders wraps every element
 * of the engine's array as a responder proxy, and connect passes a signer's chain and password to
 * the chosen responder before it is handed to addTimestampedSignature.
 */
#include "bridge/signature/TimestampService.h"

#include "bridge/EngineCall.h"
#include "bridge/ProxyArray.h"
#include "bridge/SignatureClasses.h"

namespace bridge::Signature::Timestamp {

int TimestampService::getResponders(ProxyList** responders) {
    if (responders != nullptr)
        *responders = nullptr;
    return GuardedCall("getResponders", [&](EngineCall& call) {
        jmethodID method =
            call.Method(gTimestampServiceClasses.service, "getResponders",
                        "()[Lcom/kelvora/crypto/signature/timestamp/data/TimestampResponder;");
        if (method == nullptr || engineObject() == nullptr || responders == nullptr)
            return int(kOtherFailure);
        auto array =
            static_cast<jobjectArray>(call.env()->CallObjectMethod(engineObject(), method));
        if (call.TakeException({}) != kSuccess || array == nullptr)
            return int(kOtherFailure);
        *responders = WrapArray(call, array, SIZE_MAX, [&](jobject element) -> CryptoObject* {
            return call.Wrap<Responder::TimestampResponder>(element);
        });
        return int(kSuccess);
    });
}

int Responder::TimestampResponder::connect(
    const Certificate::Chain::PrivateKeyCertificateChain* chain, std::string_view password) {
    return GuardedCall("connect", [&](EngineCall& call) {
        const auto& classes = gTimestampServiceClasses.responder;
        jmethodID method =
            call.Method(classes.responder, "connect",
                        "(Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;[C)V");
        // Unlike addSignature, a null chain is refused here before the engine runs.
        if (method == nullptr || engineObject() == nullptr || chain == nullptr)
            return int(kOtherFailure);
        // The password goes over as a Java char array, not a string; a null array means the
        // conversion failed, and any exception it raised is cleared so nothing stays pending.
        jcharArray chars = call.CharArray(password);
        if (chars == nullptr) {
            call.ClearException(Describe::Yes);
            return int(kOtherFailure);
        }
        call.env()->CallVoidMethod(engineObject(), method, chain->engineObject(), chars);
        // The result is returned as it comes: 0 on success, or the code mapped for one of the
        // three listed exceptions.
        return call.TakeException({{classes.unrecoverableKey, kKeyUnusable},
                                   {classes.authorization, kNotAuthorised},
                                   {classes.communication, kIoFailure}});
    });
}

} // namespace bridge::Signature::Timestamp
