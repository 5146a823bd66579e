/*
 * Gives the HTTP configuration proxy its construction and accessors. Each accessor forwards to the
 * shared calls in ConfigurationCalls with the engine class from gTransportClasses and the proxy's
 * engine object, using the same name as both the operation label and the engine method.
 */
#include "bridge/transport/HttpSignatureConfiguration.h"

#include "bridge/ServiceClasses.h"
#include "bridge/transport/ConfigurationCalls.h"

namespace bridge::Transport::Data {

HttpSignatureConfiguration* HttpSignatureConfiguration::New() {
    auto* made = GuardedValue<HttpSignatureConfiguration*>(
        "HttpConfiguration", nullptr, [](EngineCall& call) {
            jclass cls = gTransportClasses.httpConfiguration;
            // The constructor is looked up by "<init>" and "()V" on every New(), while the mail
            // configuration uses one kept in gTransportClasses.
            jobject object = NewConfigurationObject(call, cls, call.Method(cls, "<init>", "()V"));
            return call.Wrap<HttpSignatureConfiguration>(object);
        });
    // When the guarded call gives nullptr, a default-constructed proxy is returned instead, so the
    // caller always has an object to own and delete.
    return made != nullptr ? made : new HttpSignatureConfiguration();
}

int HttpSignatureConfiguration::setUrl(std::string_view url) {
    return SetText("setUrl", gTransportClasses.httpConfiguration, engineObject(), "setUrl", url);
}

int HttpSignatureConfiguration::setCookie(std::string_view cookie) {
    return SetText("setCookie", gTransportClasses.httpConfiguration, engineObject(), "setCookie",
                   cookie);
}

int HttpSignatureConfiguration::setSendFormat(std::string_view sendFormat) {
    return SetText("setSendFormat", gTransportClasses.httpConfiguration, engineObject(),
                   "setSendFormat", sendFormat);
}

char16_t* HttpSignatureConfiguration::getUrl() {
    return GetText("getUrl", gTransportClasses.httpConfiguration, engineObject(), "getUrl");
}

char16_t* HttpSignatureConfiguration::getResponse() {
    return GetText("getResponse", gTransportClasses.httpConfiguration, engineObject(),
                   "getResponse");
}

} // namespace bridge::Transport::Data
