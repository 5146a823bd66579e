/*
 * Forwards each store operation to the engine's store object through a guarded engine call. The
 * lambda looks up the engine method by name and signature, and returns kOtherFailure when the
 * method, the engine object or a required argument is missing. Otherwise it makes the call and
 * turns any pending exception into a return code. Output parameters are cleared before the guard
 * runs, so a caller finds nullptr whenever the result is not kSuccess. Chain arguments are passed
 * as their own engine objects, and engine objects that come back are wrapped in new proxies.
 */
#include "bridge/certificate/CertificateStoreService.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"
#include "bridge/ProxyArray.h"
#include "bridge/certificate/EnrollmentChains.h"

namespace bridge::Certificate {

int CertificateStoreService::getEnrollmentService(
    Enrollment::CertificateStoreEnrollmentService** service) {
    // Cleared first, so every failure path below leaves nullptr in *service.
    if (service != nullptr)
        *service = nullptr;
    return GuardedCall("getEnrollmentService", [&](EngineCall& call) {
        jmethodID method = call.Method(
            gCertificateStoreClasses.service, "getEnrollmentService",
            "()Lcom/kelvora/crypto/certificate/enrollment/CertificateStoreEnrollmentService;");
        if (method == nullptr || engineObject() == nullptr || service == nullptr)
            return int(kOtherFailure);
        jobject object = call.env()->CallObjectMethod(engineObject(), method);
        // The empty table gives no exception a code of its own, so any exception yields the
        // generic failure; a null result without an exception is treated the same way.
        if (call.TakeException({}) != kSuccess || object == nullptr)
            return int(kOtherFailure);
        *service = call.Wrap<Enrollment::CertificateStoreEnrollmentService>(object);
        return int(kSuccess);
    });
}

int CertificateStoreService::removePrivateKeyCertificateChain(
    const Chain::PrivateKeyCertificateChain* chain) {
    return GuardedCall("removePrivateKeyCertificateChain", [&](EngineCall& call) {
        jmethodID method =
            call.Method(gCertificateStoreClasses.service, "removePrivateKeyCertificateChain",
                        "(Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;)V");
        if (method == nullptr || engineObject() == nullptr || chain == nullptr)
            return int(kOtherFailure);
        // The store identifies the chain by the chain's engine object, and TakeException's code
        // becomes the method's result.
        call.env()->CallVoidMethod(engineObject(), method, chain->engineObject());
        return call.TakeException({});
    });
}

int CertificateStoreService::changePassword(const Chain::PrivateKeyCertificateChain* chain,
                                            std::string_view oldPassword,
                                            std::string_view newPassword) {
    return GuardedCall("changePassword", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses;
        jmethodID method =
            call.Method(classes.service, "changePassword",
                        "(Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;Ljava/"
                        "lang/String;Ljava/lang/String;)V");
        if (method == nullptr || engineObject() == nullptr || chain == nullptr)
            return int(kOtherFailure);
        // Both passwords are handed to the engine as Java strings built from the UTF-8 texts.
        jstring jold = call.Utf8(oldPassword);
        jstring jnew = call.Utf8(newPassword);
        call.env()->CallVoidMethod(engineObject(), method, chain->engineObject(), jold, jnew);
        // Only UnrecoverableKeyException, which the engine raises for a wrong old password,
        // becomes kKeyUnusable; any other exception takes the generic code.
        return call.TakeException({{classes.unrecoverableKey, kKeyUnusable}});
    });
}

int CertificateStoreService::getPrivateKeyCertificateChains(ProxyList** chains) {
    if (chains != nullptr)
        *chains = nullptr;
    return GuardedCall("getPrivateKeyCertificateChains", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses;
        jmethodID method =
            call.Method(classes.service, "getPrivateKeyCertificateChains",
                        "()[Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;");
        if (method == nullptr || engineObject() == nullptr || chains == nullptr)
            return int(kOtherFailure);
        auto array =
            static_cast<jobjectArray>(call.env()->CallObjectMethod(engineObject(), method));
        if (call.TakeException({}) != kSuccess || array == nullptr)
            return int(kOtherFailure);
        // When the self-signed class is not loaded, every element gets the plain
        // PrivateKeyCertificateChain proxy.
        jclass selfSigned = classes.enrollment.selfSignedChain;
        *chains = WrapArray(call, array, SIZE_MAX, [&](jobject element) -> CryptoObject* {
            // Each element is tested against the self-signed class so it can receive the more
            // specific proxy; null elements skip the test and fall through to the plain proxy.
            if (selfSigned != nullptr && element != nullptr &&
                call.env()->IsInstanceOf(element, selfSigned))
                return call.Wrap<Enrollment::Chain::SelfSignedCertificateChain>(element);
            return call.Wrap<Chain::PrivateKeyCertificateChain>(element);
        });
        return int(kSuccess);
    });
}

} // namespace bridge::Certificate
