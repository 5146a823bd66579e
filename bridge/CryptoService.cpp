// Every facade function: open the session when closed, find the facade
// class, look the static method up, call it, handle a pending engine
// exception the way the function's callers expect, wrap the result.

#include "bridge/CryptoService.h"

#include "bridge/CertificateClasses.h"
#include "bridge/EngineCall.h"
#include "bridge/EngineSession.h"

#include <cstdio>

namespace bridge {

namespace {

// Fallback name for the facade class, used only when gCertificateServiceClasses.cryptoService is
// empty.
constexpr const char* kFacadeClass = "com/kelvora/crypto/CryptoService";

// Result of a facade lookup. method stays null when either the class or the method is missing, and
// callers test only method.
struct StaticCall {
    jclass facade = nullptr;
    jmethodID method = nullptr;
};

// The facade class and the static method, or an empty result after the
// message (missing may be nullptr: nothing written). The class comes from the
// session's class table, which holds it from the session's opening: a lookup
// by name walks the class loader at every call. FindClass serves only while
// the tables are released (after sealkit's finalisation).
StaticCall FindFacadeMethod(EngineCall& call, const char* name, const char* signature,
                            const char* missing) {
    // Starts empty, so every early return reports failure through a null method.
    StaticCall found;
    JNIEnv* env = call.env();
    found.facade = gCertificateServiceClasses.cryptoService;
    if (found.facade == nullptr)
        found.facade = env->FindClass(kFacadeClass);
    // Clearing the NoClassDefFoundError left by FindClass keeps the caller from making further JNI
    // calls with an exception pending.
    if (found.facade == nullptr) {
        env->ExceptionClear();
        std::fputs("Can't find CryptoService class\n", stderr);
        return found;
    }
    found.method = call.StaticMethod(found.facade, name, signature);
    // The lookups that pass nullptr (setProxyHost, setProxyAuthentication,
    // getCertificateStoreService) fail silently here.
    if (found.method == nullptr && missing != nullptr)
        std::fputs(missing, stderr);
    return found;
}

// Opens the session only when no environment is held, so any public function may be called first
// with no prior setup.
void EnsureSessionOpen() {
    if (TheEngineSession().env == nullptr)
        OpenEngineSession();
}

// The common shape: call, then on an exception describe or just clear it
// and give none; else wrap the result (none for an empty result).
template <typename P>
P* MakeService(const char* name, const char* signature, const char* missing, Describe describe,
               std::initializer_list<std::string_view> texts = {}) {
    EnsureSessionOpen();
    return GuardedValue<P*>(name, nullptr, [&](EngineCall& call) -> P* {
        // The method lookup runs on every call; only the facade class is taken from the table.
        StaticCall found = FindFacadeMethod(call, name, signature, missing);
        if (found.method == nullptr)
            return nullptr;
        JNIEnv* env = call.env();
        jobject result = nullptr;
        // Exactly two texts select the two-string call; any other count, including the default
        // empty list, calls with no argument. Example: getSignatureService passes organisation and
        // application, while getCipherService passes none.
        if (texts.size() == 2)
            result =
                env->CallStaticObjectMethod(found.facade, found.method, call.Utf8(texts.begin()[0]),
                                            call.Utf8(texts.begin()[1]));
        else
            result = env->CallStaticObjectMethod(found.facade, found.method);
        // A pending exception discards any returned object. describe decides whether the exception
        // is printed before it is cleared, e.g. Describe::No for the time-stamp service.
        if (call.Pending()) {
            call.ClearException(describe);
            return nullptr;
        }
        // An absent result with no exception also yields nullptr rather than a proxy around
        // nothing.
        if (result == nullptr)
            return nullptr;
        return call.Wrap<P>(result);
    });
}

} // namespace

// Unlike the web services and the local store, this service is not kept in the session, so each
// call goes to the engine.
Signature::SignatureService* getSignatureService(std::string_view organisation,
                                                 std::string_view application) {
    return MakeService<Signature::SignatureService>(
        "getSignatureService",
        "(Ljava/lang/String;Ljava/lang/String;)Lcom/kelvora/crypto/signature/SignatureService;",
        "Can't find CryptoService.getSignatureService\n", Describe::Yes,
        {organisation, application});
}

// Describe::No: an engine exception is cleared without being printed, while a missing method is
// still reported.
Signature::Timestamp::TimestampService* getTimestampService(std::string_view organisation,
                                                            std::string_view serviceName) {
    return MakeService<Signature::Timestamp::TimestampService>(
        "getTimestampService",
        "(Ljava/lang/String;Ljava/lang/String;)Lcom/kelvora/crypto/signature/timestamp/"
        "TimestampService;",
        "Can't find CryptoService.getTimestampService\n", Describe::No,
        {organisation, serviceName});
}

Certificate::CertificateStoreService* getLocalCertificateStoreService() {
    EnsureSessionOpen();
    EngineSession& session = TheEngineSession();
    // The first store obtained is kept in session.storeList, and every later call returns it
    // without asking the engine.
    if (!session.storeList.empty())
        return static_cast<Certificate::CertificateStoreService*>(session.storeList.front());
    // A failed attempt is not kept, so a later call asks the engine again.
    auto* store = MakeService<Certificate::CertificateStoreService>(
        "getLocalCertificateStoreService",
        "()Lcom/kelvora/crypto/certificate/CertificateStoreService;",
        "Can't find CryptoService.getLocalCertificateStoreService\n", Describe::Yes);
    if (store != nullptr)
        session.storeList.push_back(store);
    return store;
}

// Three strings do not fit MakeService's two-text form, so the pattern is written out here. A
// missing method writes nothing, and the result is not cached in the session.
Certificate::CertificateStoreService* getCertificateStoreService(std::string_view password,
                                                                 std::string_view path,
                                                                 std::string_view type) {
    EnsureSessionOpen();
    return GuardedValue<Certificate::CertificateStoreService*>(
        "getCertificateStoreService", nullptr,
        [&](EngineCall& call) -> Certificate::CertificateStoreService* {
            StaticCall found = FindFacadeMethod(call, "getCertificateStoreService",
                                                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
                                                "String;)Lcom/kelvora/crypto/certificate/"
                                                "CertificateStoreService;",
                                                nullptr);
            if (found.method == nullptr)
                return nullptr;
            // The arguments are converted in the order password, path, type, to match the
            // three-String signature.
            jobject result = call.env()->CallStaticObjectMethod(
                found.facade, found.method, call.Utf8(password), call.Utf8(path), call.Utf8(type));
            if (call.Pending()) {
                call.ClearException();
                return nullptr;
            }
            return result != nullptr ? call.Wrap<Certificate::CertificateStoreService>(result)
                                     : nullptr;
        });
}

// No arguments, so MakeService makes its no-argument call.
Certificate::CertificateService* getCertificateService() {
    return MakeService<Certificate::CertificateService>(
        "getCertificateService", "()Lcom/kelvora/crypto/certificate/CertificateService;",
        "Can't find CryptoService.getCertificateService\n", Describe::Yes);
}

Cipher::CipherService* getCipherService() {
    return MakeService<Cipher::CipherService>(
        "getCipherService", "()Lcom/kelvora/crypto/cipher/CipherService;",
        "Can't find CryptoService.getCipherService\n", Describe::Yes);
}

Certificate::Chain::PrivateKeyCertificateChain* getARKey() {
    EnsureSessionOpen();
    using Chain = Certificate::Chain::PrivateKeyCertificateChain;
    return GuardedValue<Chain*>("getARKey", nullptr, [&](EngineCall& call) -> Chain* {
        StaticCall found = FindFacadeMethod(
            call, "getARKey", "()Lcom/kelvora/crypto/certificate/data/PrivateKeyCertificateChain;",
            "Can't find CryptoService.getARKey\n");
        if (found.method == nullptr)
            return nullptr;
        jobject result = call.env()->CallStaticObjectMethod(found.facade, found.method);
        // Describes and clears the exception and drops any object returned alongside it.
        if (call.Pending()) {
            call.ClearException(Describe::Yes);
            result = nullptr;
        }
        return call.Wrap<Chain>(result);
    });
}

Web::Signature::WebSignatureService* getWebSignatureService() {
    EnsureSessionOpen();
    EngineSession& session = TheEngineSession();
    // Kept in the session once obtained; while it stays nullptr, each call asks the engine again.
    if (session.webSignatureService == nullptr)
        session.webSignatureService = MakeService<Web::Signature::WebSignatureService>(
            "getWebSignatureService", "()Lcom/kelvora/crypto/web/signature/WebSignatureService;",
            "Can't find CryptoService.getWebSignatureService\n", Describe::Yes);
    return session.webSignatureService;
}

Web::Identification::WebIdentificationService* getWebIdentificationService() {
    EnsureSessionOpen();
    EngineSession& session = TheEngineSession();
    // Same caching as the web signature service, in its own session field.
    if (session.webIdentificationService == nullptr)
        session.webIdentificationService =
            MakeService<Web::Identification::WebIdentificationService>(
                "getWebIdentificationService",
                "()Lcom/kelvora/crypto/web/identification/WebIdentificationService;",
                "Can't find CryptoService.getWebIdentificationService\n", Describe::Yes);
    return session.webIdentificationService;
}

Transport::TransportSignatureService*
getTransportSignatureService(const Signature::SignatureService* service) {
    EnsureSessionOpen();
    using Service = Transport::TransportSignatureService;
    return GuardedValue<Service*>(
        "getTransportSignatureService", nullptr, [&](EngineCall& call) -> Service* {
            StaticCall found =
                FindFacadeMethod(call, "getTransportSignatureService",
                                 "(Lcom/kelvora/crypto/signature/SignatureService;)Lcom/kelvora/"
                                 "crypto/transport/TransportSignatureService;",
                                 "Can't find getTransportSignatureService");
            if (found.method == nullptr)
                return nullptr;
            // Clears any exception still pending before the engine is entered.
            call.ClearException();
            // A null service is passed to the engine as a Java null.
            jobject argument = service != nullptr ? service->engineObject() : nullptr;
            jobject result =
                call.env()->CallStaticObjectMethod(found.facade, found.method, argument);
            // The exception is cleared without being tested, and the result goes to Wrap as
            // returned.
            call.ClearException();
            return call.Wrap<Service>(result);
        });
}

void setProxyHost(std::string_view host, int port) {
    EnsureSessionOpen();
    // GuardedCall's result is dropped; the function gives its caller nothing back.
    GuardedCall("setProxyHost", [&](EngineCall& call) {
        StaticCall found =
            FindFacadeMethod(call, "setProxyHost", "(Ljava/lang/String;I)V", nullptr);
        // kOtherFailure comes only when the method cannot be found. Once the call is made, an
        // engine exception is described and cleared and kSuccess is still returned.
        if (found.method == nullptr)
            return int(kOtherFailure);
        call.env()->CallStaticVoidMethod(found.facade, found.method, call.Utf8(host),
                                         static_cast<jint>(port));
        call.ClearException(Describe::Yes);
        return int(kSuccess);
    });
}

void setProxyAuthentication(std::string_view user, std::string_view password) {
    EnsureSessionOpen();
    // Same pattern as setProxyHost: both strings are converted by call.Utf8, an exception is
    // described and cleared, and kSuccess follows any completed call.
    GuardedCall("setProxyAuthentication", [&](EngineCall& call) {
        StaticCall found = FindFacadeMethod(call, "setProxyAuthentication",
                                            "(Ljava/lang/String;Ljava/lang/String;)V", nullptr);
        if (found.method == nullptr)
            return int(kOtherFailure);
        call.env()->CallStaticVoidMethod(found.facade, found.method, call.Utf8(user),
                                         call.Utf8(password));
        call.ClearException(Describe::Yes);
        return int(kSuccess);
    });
}

} // namespace bridge
