/*
 * Calls two methods of the engine's certificate store enrolment service through
 * bridge::GuardedCall: one makes a self-signed chain, the other sends a certification request for
 * such a chain to a CA. Each one looks up the engine method by name and signature in the enrolment
 * class table and checks the method and the engine objects. It then calls the method and maps the
 * listed engine exception classes to result codes with TakeException. The chain the first one
 * makes is what the second takes as its chain argument.
 */
#include "sealkit/EnrollmentCalls.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"

namespace sealkit {

int CreateSelfSignedCertificateChain(
    const bridge::Certificate::Enrollment::CertificateStoreEnrollmentService& service,
    std::string_view seed, std::string_view unlockKey, std::string_view keyPassword, int keyKind,
    SelfSignedChain** chain) {
    // *chain is cleared before anything else, so every failure path below leaves the caller with
    // nullptr.
    if (chain != nullptr)
        *chain = nullptr;
    return bridge::GuardedCall("createSelfSignedCertificateChain", [&](bridge::EngineCall& call) {
        const auto& classes = bridge::gCertificateStoreClasses.enrollment;
        jmethodID method = call.Method(
            classes.service, "createSelfSignedCertificateChain",
            "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)"
            "Lcom/kelvora/crypto/certificate/enrollment/data/SelfSignedCertificateChain;");
        // A null out-pointer is reported only here, after the method lookup, as kOtherFailure.
        if (method == nullptr || service.engineObject() == nullptr || chain == nullptr)
            return int(bridge::kOtherFailure);
        jobject made = call.env()->CallObjectMethod(service.engineObject(), method,
                                                    call.Utf8(seed), call.Utf8(unlockKey),
                                                    call.Utf8(keyPassword), jint(keyKind));
        // Exceptions are checked before the result: a call that threw returns null, and the mapped
        // code is returned in place of the generic failure.
        if (int code = call.TakeException({{classes.fileNotFound, bridge::kFileNotFound},
                                           {classes.ioException, bridge::kIoFailure},
                                           {classes.badFormat, bridge::kBadFormat}});
            code != bridge::kSuccess)
            return code;
        // made is wrapped only after a clean call; a null result with no exception gives
        // kOtherFailure.
        if (made == nullptr)
            return int(bridge::kOtherFailure);
        *chain = call.Wrap<SelfSignedChain>(made);
        return int(bridge::kSuccess);
    });
}

int SendCertificationRequestToCA(
    const bridge::Certificate::Enrollment::CertificateStoreEnrollmentService& service,
    const SelfSignedChain& chain, const std::array<std::string_view, 9>& texts) {
    return bridge::GuardedCall("sendCertificationRequestToCA", [&](bridge::EngineCall& call) {
        const auto& classes = bridge::gCertificateStoreClasses.enrollment;
        jmethodID method = call.Method(
            classes.service, "sendCertificationRequestToCA",
            "(Lcom/kelvora/crypto/certificate/enrollment/data/SelfSignedCertificateChain;"
            "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
            "Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
            "Ljava/lang/String;)V");
        if (method == nullptr || service.engineObject() == nullptr ||
            chain.engineObject() == nullptr)
            return int(bridge::kOtherFailure);
        // texts always holds nine entries, one for each of the nine String parameters in the
        // signature above, so every entry of t is set.
        jstring t[9];
        for (std::size_t i = 0; i < texts.size(); ++i)
            t[i] = call.Utf8(texts[i]);
        call.env()->CallVoidMethod(service.engineObject(), method, chain.engineObject(), t[0],
                                   t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
        // A void method has no result to check, so the pending exception, mapped here, is the
        // whole outcome; with none pending the result is kSuccess.
        return call.TakeException({{classes.unrecoverableKey, bridge::kKeyUnusable},
                                   {classes.ioException, bridge::kIoFailure},
                                   {classes.remoteSevere, bridge::kRemoteFailed}});
    });
}

} // namespace sealkit
