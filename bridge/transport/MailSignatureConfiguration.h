#pragma once
// Where and how transport sends a signed file by mail: the SMTP server
// ("host" or "host:port"), the login, and whether the signed file is
// attached to a short text or is the message itself.
//
// New() makes a configuration with the constructor found when the transport
// family loaded; without it the proxy holds no engine object and every
// setter gives 6. Setters take UTF-8 texts and give 0 or 6. The password is
// handed to the engine and kept nowhere on this side.

#include "bridge/proxy.h"

#include <string_view>

namespace bridge::Transport::Data {

class MailSignatureConfiguration : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // Never nullptr; the caller owns it.
    static MailSignatureConfiguration* New();

    int setSendhost(std::string_view host);
    int setUser(std::string_view user);
    int setPasword(std::string_view password);
    // The engine gets true exactly when flag is 1.
    int setSendInAttach(int flag);
};

} // namespace bridge::Transport::Data
