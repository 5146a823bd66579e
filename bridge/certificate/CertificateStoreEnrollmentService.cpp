/*
 * Drives the engine's certificate enrolment service through JNI: it makes a provisional
 * self-signed chain, sends its certification request, polls for the authority's answer, accepts
 * the issued chain and renews it. Each overload pair shares one helper, Create or Renew. The
 * overloads differ only in the last Java argument and in the matching type appended to a method
 * descriptor built at run time. All calls run inside GuardedCall, map engine exception classes to
 * result codes with Describe::Yes, and wrap the returned engine objects as new chain proxies.
 */
#include "bridge/certificate/CertificateStoreEnrollmentService.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"
#include "bridge/EngineSession.h"
#include "bridge/Trace.h"

#include <cstdio>
#include <thread>
#include <tuple>
#include <type_traits>

namespace bridge::Certificate::Enrollment {

namespace {

// Creation and renewal both return this Java type, so both descriptors end with it.
constexpr const char* kSelfSignedResult =
    "Lcom/kelvora/crypto/certificate/enrollment/data/SelfSignedCertificateChain;";

// Only a single primitive letter fits here; e.g. 'Z' gives
// (Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z) followed by the
// SelfSignedCertificateChain type.
std::string CreateDescriptor(char last) {
    return std::string("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;") + last + ")" +
           kSelfSignedResult;
}

// Takes a whole type string because the text form needs Ljava/lang/String;, e.g. "I" gives
// (...PrivateKeyCertificateChain;[C[C[Ljava/lang/String;I) with the same result type.
std::string RenewDescriptor(const char* last) {
    return std::string("(Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;[C[C"
                       "[Ljava/lang/String;") +
           last + ")" + kSelfSignedResult;
}

// One of the two creation forms; argument is the flag or the key kind as a jvalue.
int Create(const CryptoObject& service, const char* descriptorLast, std::string_view text,
           std::string_view unlockKey, std::string_view keyPassword, jvalue last,
           Chain::SelfSignedCertificateChain** chain) {
    // Cleared first so any failure leaves no stale chain with the caller.
    if (chain != nullptr)
        *chain = nullptr;
    return GuardedCall("createSelfSignedCertificateChain", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses.enrollment;
        // Only the first character of descriptorLast is used, so callers pass "Z" or "I".
        const std::string descriptor = CreateDescriptor(descriptorLast[0]);
        jmethodID method =
            call.Method(classes.service, "createSelfSignedCertificateChain", descriptor.c_str());
        if (method == nullptr || service.engineObject() == nullptr || chain == nullptr)
            return int(kOtherFailure);
        // The order must match the descriptor: three Strings, then the jvalue whose member the
        // caller set, z for Z or i for I.
        const jvalue arguments[] = {{.l = call.Utf8(text)},
                                    {.l = call.Utf8(unlockKey)},
                                    {.l = call.Utf8(keyPassword)},
                                    last};
        jobject made = call.env()->CallObjectMethodA(service.engineObject(), method, arguments);
        if (int code = call.TakeException({{classes.fileNotFound, kFileNotFound},
                                           {classes.ioException, kIoFailure},
                                           {classes.badFormat, kBadFormat}},
                                          Describe::Yes);
            code != kSuccess)
            return code;
        // A null result without an exception is still a failure, so a success always carries a
        // chain.
        if (made == nullptr)
            return int(kOtherFailure);
        *chain = call.Wrap<Chain::SelfSignedCertificateChain>(made);
        return int(kSuccess);
    });
}

// The documents as a Java String[] of the same length and order.
jobjectArray StringArray(EngineCall& call, const std::vector<std::string>& texts) {
    JNIEnv* env = call.env();
    jclass stringClass = env->FindClass("java/lang/String");
    if (stringClass == nullptr)
        return nullptr;
    // An empty list gives a zero-length array, not null; when FindClass or NewObjectArray fails in
    // JNI, its exception stays pending for the caller's Pending check.
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
    if (array == nullptr)
        return nullptr;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        jstring element = call.Utf8(texts[i]);
        if (element == nullptr)
            return nullptr;
        env->SetObjectArrayElement(array, static_cast<jsize>(i), element);
        // Each element's local reference is freed once it is stored, so a long list does not fill
        // the local reference table.
        env->DeleteLocalRef(element);
        // A store that raised an exception stops the loop with null and leaves the exception
        // pending.
        if (env->ExceptionCheck())
            return nullptr;
    }
    return array;
}

// One of the two renewal forms; lastArgument makes the pseudonym or the
// request type inside the call.
template <typename LastArgument>
int Renew(const CryptoObject& service, const Certificate::Chain::PrivateKeyCertificateChain* chain,
          std::string_view currentPassword, std::string_view newPassword,
          const std::vector<std::string>& documents, const char* descriptorLast,
          LastArgument&& lastArgument) {
    // Whatever earlier code left pending is shown for what it is, not taken
    // for the renewal's own failure.
    if (EngineSession& session = TheEngineSession(); session.env != nullptr &&
                                                     session.thread == std::this_thread::get_id() &&
                                                     session.env->ExceptionCheck()) {
        // The check runs only when the session's JNIEnv belongs to this thread, since a JNIEnv may
        // be used only on its own thread; ExceptionDescribe prints the exception before
        // ExceptionClear removes it.
        session.env->ExceptionDescribe();
        bridge::Trace("%s", "------------------------\n");
        session.env->ExceptionClear();
    }
    return GuardedCall("renewCertificateChain", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses.enrollment;
        const std::string descriptor = RenewDescriptor(descriptorLast);
        jmethodID method =
            call.Method(classes.service, "renewCertificateChain", descriptor.c_str());
        // Unlike creation, the chain's own engine object must exist too, because it becomes the
        // first argument.
        if (method == nullptr || service.engineObject() == nullptr || chain == nullptr ||
            chain->engineObject() == nullptr)
            return int(kOtherFailure);
        // Each argument is checked before the next JNI call is made.
        jvalue arguments[5];
        arguments[0].l = chain->engineObject();
        // The passwords go to the engine as char arrays ([C), not as Strings.
        arguments[1].l = call.CharArray(currentPassword);
        // JNI calls must not be made while an exception is pending, so each conversion is checked
        // and call.Failure() supplies the code.
        if (arguments[1].l == nullptr || call.Pending())
            return call.Failure();
        arguments[2].l = call.CharArray(newPassword);
        if (arguments[2].l == nullptr || call.Pending())
            return call.Failure();
        arguments[3].l = StringArray(call, documents);
        if (arguments[3].l == nullptr || call.Pending())
            return call.Failure();
        // The last argument is made inside the guarded call, so the pseudonym's String comes from
        // this call's environment.
        arguments[4] = lastArgument(call);
        // The new provisional chain is the engine's business; only the outcome counts here.
        call.env()->CallObjectMethodA(service.engineObject(), method, arguments);
        return call.TakeException({{classes.remoteSevere, kRemoteFailed},
                                   {classes.ioException, kIoFailure},
                                   {classes.unrecoverableKey, kKeyUnusable}},
                                  Describe::Yes);
    });
}

} // namespace

int CertificateStoreEnrollmentService::createSelfSignedCertificateChain(
    std::string_view text, std::string_view unlockKey, std::string_view keyPassword, bool flag,
    Chain::SelfSignedCertificateChain** chain) {
    jvalue last;
    // The z member must be set because the descriptor letter is Z; JNI_TRUE and JNI_FALSE are the
    // jboolean values.
    last.z = flag ? JNI_TRUE : JNI_FALSE;
    return Create(*this, "Z", text, unlockKey, keyPassword, last, chain);
}

int CertificateStoreEnrollmentService::createSelfSignedCertificateChain(
    std::string_view text, std::string_view unlockKey, std::string_view keyPassword, int keyKind,
    Chain::SelfSignedCertificateChain** chain) {
    jvalue last;
    // The i member matches the descriptor letter I.
    last.i = keyKind;
    return Create(*this, "I", text, unlockKey, keyPassword, last, chain);
}

int CertificateStoreEnrollmentService::sendCertificationRequestToCA(
    const Chain::SelfSignedCertificateChain* chain, const std::array<std::string_view, 9>& texts) {
    return GuardedCall("sendCertificationRequestToCA", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses.enrollment;
        // Built for nine texts: the chain type, then one Ljava/lang/String; per element of the
        // std::array, then )V for a void method.
        std::string descriptor =
            "(Lcom/kelvora/crypto/certificate/enrollment/data/SelfSignedCertificateChain;";
        for (std::size_t i = 0; i < texts.size(); ++i)
            descriptor += "Ljava/lang/String;";
        descriptor += ")V";
        jmethodID method =
            call.Method(classes.service, "sendCertificationRequestToCA", descriptor.c_str());
        if (method == nullptr || engineObject() == nullptr || chain == nullptr ||
            chain->engineObject() == nullptr)
            return int(kOtherFailure);
        // The size comes from the std::array's compile-time size, here 1 + 9 = 10, so the chain
        // goes first and the texts follow in order.
        jvalue arguments[1 + std::tuple_size_v<std::decay_t<decltype(texts)>>];
        arguments[0].l = chain->engineObject();
        for (std::size_t i = 0; i < texts.size(); ++i)
            arguments[i + 1].l = call.Utf8(texts[i]);
        // The method returns void, so the exception mapping alone decides the result.
        call.env()->CallVoidMethodA(engineObject(), method, arguments);
        return call.TakeException({{classes.unrecoverableKey, kKeyUnusable},
                                   {classes.ioException, kIoFailure},
                                   {classes.remoteSevere, kRemoteFailed}},
                                  Describe::Yes);
    });
}

int CertificateStoreEnrollmentService::lookForCertificationResponseInCA(
    const Certificate::Chain::PrivateKeyCertificateChain* chain,
    Chain::TemporalPrivateKeyCertificateChain** answer) {
    if (answer != nullptr)
        *answer = nullptr;
    return GuardedCall("lookForCertificationResponseInCA", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses.enrollment;
        jmethodID method = call.Method(
            classes.service, "lookForCertificationResponseInCA",
            "(Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;)"
            "Lcom/kelvora/crypto/certificate/enrollment/data/TemporalPrivateKeyCertificateChain;");
        if (method == nullptr || engineObject() == nullptr || chain == nullptr ||
            chain->engineObject() == nullptr || answer == nullptr)
            return int(kOtherFailure);
        jobject found = call.env()->CallObjectMethod(engineObject(), method, chain->engineObject());
        // IOException and RemoteSevereException both map to kRemoteFailed here, so the caller
        // cannot tell them apart.
        if (int code = call.TakeException({{classes.ioException, kRemoteFailed},
                                           {classes.remoteSevere, kRemoteFailed},
                                           {classes.badFormat, kBadFormat}},
                                          Describe::Yes);
            code != kSuccess)
            return code;
        // No answer yet is no failure.
        if (found != nullptr)
            *answer = call.Wrap<Chain::TemporalPrivateKeyCertificateChain>(found);
        // Success therefore comes with either a new proxy or a null answer, and callers must test
        // the pointer.
        return int(kSuccess);
    });
}

int CertificateStoreEnrollmentService::acceptTemporalPrivateKeyCertificateChain(
    const Chain::TemporalPrivateKeyCertificateChain* answer, std::string_view password,
    Certificate::Chain::PrivateKeyCertificateChain** accepted) {
    if (accepted != nullptr)
        *accepted = nullptr;
    return GuardedCall("acceptTemporalPrivateKeyCertificateChain", [&](EngineCall& call) {
        const auto& classes = gCertificateStoreClasses.enrollment;
        jmethodID method = call.Method(
            classes.service, "acceptTemporalPrivateKeyCertificateChain",
            "(Lcom/kelvora/crypto/certificate/enrollment/data/TemporalPrivateKeyCertificateChain;"
            "Ljava/lang/String;)Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;");
        if (method == nullptr || engineObject() == nullptr || answer == nullptr ||
            answer->engineObject() == nullptr || accepted == nullptr)
            return int(kOtherFailure);
        // The password goes as a String made inline, unlike renewal, which passes its passwords as
        // char arrays.
        jobject chain = call.env()->CallObjectMethod(engineObject(), method, answer->engineObject(),
                                                     call.Utf8(password));
        if (int code =
                call.TakeException({{classes.unrecoverableKey, kKeyUnusable}}, Describe::Yes);
            code != kSuccess)
            return code;
        // A null chain without an exception still gives kOtherFailure and leaves accepted null.
        if (chain == nullptr)
            return int(kOtherFailure);
        *accepted = call.Wrap<Certificate::Chain::PrivateKeyCertificateChain>(chain);
        return int(kSuccess);
    });
}

int CertificateStoreEnrollmentService::renewCertificateChain(
    const Certificate::Chain::PrivateKeyCertificateChain* chain, std::string_view currentPassword,
    std::string_view newPassword, const std::vector<std::string>& documents,
    std::string_view pseudonym) {
    // The pseudonym form appends a String type and converts the pseudonym only once the guarded
    // call runs.
    return Renew(*this, chain, currentPassword, newPassword, documents, "Ljava/lang/String;",
                 [&](EngineCall& call) {
                     jvalue last;
                     last.l = call.Utf8(pseudonym);
                     return last;
                 });
}

int CertificateStoreEnrollmentService::renewCertificateChain(
    const Certificate::Chain::PrivateKeyCertificateChain* chain, std::string_view currentPassword,
    std::string_view newPassword, const std::vector<std::string>& documents, int requestType) {
    // The request-type form ignores the EngineCall because an int needs no conversion.
    return Renew(*this, chain, currentPassword, newPassword, documents, "I", [&](EngineCall&) {
        jvalue last;
        last.i = requestType;
        return last;
    });
}

} // namespace bridge::Certificate::Enrollment
