/*
 * Drives the engine's transport service. connect, disconnect, send and receive each look up their
 * engine method on the service class on every call and run guarded, while connectHttp and
 * connectMail build a configuration proxy, set it field by field and finish with connect. The
 * first failing step's code is returned and the later steps are skipped. The HTTP configuration
 * stays owned by the service in m_http; the mail configuration is destroyed when connectMail
 * returns.
 */
#include "bridge/transport/TransportSignatureService.h"

#include "bridge/EngineCall.h"
#include "bridge/ServiceClasses.h"

namespace bridge::Transport {

int TransportSignatureService::connect(const CryptoObject* configuration) {
    return GuardedCall("connect", [&](EngineCall& call) {
        jmethodID method = call.Method(gTransportClasses.service, "connect",
                                       "(Lcom/kelvora/crypto/transport/data/Configuration;)V");
        if (method == nullptr || engineObject() == nullptr)
            return int(kOtherFailure);
        // A null configuration is passed to the engine as a null reference rather than rejected
        // here.
        jobject object = configuration != nullptr ? configuration->engineObject() : nullptr;
        call.env()->CallVoidMethod(engineObject(), method, object);
        return call.TakeException({}, Describe::Yes);
    });
}

int TransportSignatureService::disconnect() {
    return GuardedCall("disconnect", [&](EngineCall& call) {
        jmethodID method = call.Method(gTransportClasses.service, "disconnect", "()V");
        if (method == nullptr || engineObject() == nullptr)
            return int(kOtherFailure);
        call.env()->CallVoidMethod(engineObject(), method);
        return call.TakeException({});
    });
}

bool TransportSignatureService::send(const Signature::Data::SignedData* data,
                                     std::string_view destination) {
    return GuardedValue<bool>("send", false, [&](EngineCall& call) {
        jmethodID method =
            call.Method(gTransportClasses.service, "send",
                        "(Lcom/kelvora/crypto/signature/data/SignedData;Ljava/lang/String;)Z");
        if (method == nullptr || engineObject() == nullptr)
            return false;
        jobject object = data != nullptr ? data->engineObject() : nullptr;
        jboolean sent =
            call.env()->CallBooleanMethod(engineObject(), method, object, call.Utf8(destination));
        // Any exception gives false, whatever sent holds.
        if (call.TakeException({}) != kSuccess)
            return false;
        return sent == JNI_TRUE;
    });
}

int TransportSignatureService::receive(Signature::Data::SignedData** data) {
    // Cleared before the guard so the caller sees nullptr on every failure path, including paths
    // where the lambda never runs.
    if (data != nullptr)
        *data = nullptr;
    return GuardedCall("receive", [&](EngineCall& call) {
        jmethodID method = call.Method(gTransportClasses.service, "receive",
                                       "()Lcom/kelvora/crypto/signature/data/SignedData;");
        if (method == nullptr || engineObject() == nullptr || data == nullptr)
            return int(kOtherFailure);
        jobject received = call.env()->CallObjectMethod(engineObject(), method);
        if (int code = call.TakeException({}); code != kSuccess)
            return code;
        // A null result from the engine still counts as success: *data stays nullptr and 0 is
        // returned.
        if (received != nullptr)
            *data = call.Wrap<Signature::Data::SignedData>(received);
        return int(kSuccess);
    });
}

Data::HttpSignatureConfiguration* TransportSignatureService::NewHttpConfiguration() {
    // reset deletes the previous configuration, so any pointer taken earlier from
    // httpConfiguration() no longer points to a live object after this.
    m_http.reset(Data::HttpSignatureConfiguration::New());
    return m_http.get();
}

int TransportSignatureService::connectHttp(std::string_view url) {
    Data::HttpSignatureConfiguration* configuration = NewHttpConfiguration();
    // The new configuration already replaced m_http, so after a failed setUrl httpConfiguration()
    // gives this partly set one, not the previous one.
    if (int code = configuration->setUrl(url); code != kSuccess)
        return code;
    return connect(configuration);
}

int TransportSignatureService::connectHttp(std::string_view url, std::string_view cookie,
                                           std::string_view sendFormat) {
    Data::HttpSignatureConfiguration* configuration = NewHttpConfiguration();
    if (int code = configuration->setUrl(url); code != kSuccess)
        return code;
    if (!cookie.empty())
        if (int code = configuration->setCookie(cookie); code != kSuccess)
            return code;
    // Unlike the cookie, sendFormat is set even when it is empty.
    if (int code = configuration->setSendFormat(sendFormat); code != kSuccess)
        return code;
    return connect(configuration);
}

int TransportSignatureService::connectMail(std::string_view host, std::string_view user,
                                           std::string_view password) {
    // Owned locally, so the proxy is deleted on every return path, including early failures.
    std::unique_ptr<Data::MailSignatureConfiguration> configuration(
        Data::MailSignatureConfiguration::New());
    // Setters run in order: password, then host, user and the attach flag; a failure at any step
    // leaves the rest unset and skips connect.
    if (int code = configuration->setPasword(password); code != kSuccess)
        return code;
    if (int code = configuration->setSendhost(host); code != kSuccess)
        return code;
    if (int code = configuration->setUser(user); code != kSuccess)
        return code;
    if (int code = configuration->setSendInAttach(1); code != kSuccess)
        return code;
    return connect(configuration.get());
}

} // namespace bridge::Transport
