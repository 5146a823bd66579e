/*
 * Gives the mail configuration proxy its construction and setters, each forwarding to SetText or
 * SetFlag with the mail class from gTransportClasses and the proxy's engine object.
 */
#include "bridge/transport/MailSignatureConfiguration.h"

#include "bridge/ServiceClasses.h"
#include "bridge/transport/ConfigurationCalls.h"

namespace bridge::Transport::Data {

MailSignatureConfiguration* MailSignatureConfiguration::New() {
    auto* made = GuardedValue<MailSignatureConfiguration*>(
        "MailSignatureConfiguration", nullptr, [](EngineCall& call) {
            const auto& t = gTransportClasses;
            jobject object =
                NewConfigurationObject(call, t.mailConfiguration, t.mailConfigurationConstructor);
            return call.Wrap<MailSignatureConfiguration>(object);
        });
    return made != nullptr ? made : new MailSignatureConfiguration();
}

int MailSignatureConfiguration::setSendhost(std::string_view host) {
    return SetText("setSendhost", gTransportClasses.mailConfiguration, engineObject(),
                   "setSendhost", host);
}

int MailSignatureConfiguration::setUser(std::string_view user) {
    return SetText("setUser", gTransportClasses.mailConfiguration, engineObject(), "setUser", user);
}

int MailSignatureConfiguration::setPasword(std::string_view password) {
    return SetText("setPasword", gTransportClasses.mailConfiguration, engineObject(), "setPasword",
                   password);
}

int MailSignatureConfiguration::setSendInAttach(int flag) {
    return SetFlag("setSendInAttach", gTransportClasses.mailConfiguration, engineObject(),
                   "setSendInAttach", flag == 1);
}

} // namespace bridge::Transport::Data
