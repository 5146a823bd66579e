#pragma once
// Where and how transport sends a signed file over HTTP: the address, the
// cookie sent back to it and the send format ("raw", "base64" or
// "multipart"); after a send, the server's answer text.
//
// New() makes a configuration with the engine class's no-argument
// constructor; when that fails the proxy holds no engine object and every
// setter gives 6. Setters take UTF-8 texts and give 0, or 6 after clearing
// the engine's exception (a cookie with a control character, an unknown
// format). Getters give a new UTF-16 text the caller frees with free(), or
// nullptr.

#include "bridge/proxy.h"

#include <string_view>

namespace bridge::Transport::Data {

class HttpSignatureConfiguration : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // Never nullptr; the caller owns it.
    static HttpSignatureConfiguration* New();

    int setUrl(std::string_view url);
    int setCookie(std::string_view cookie);
    int setSendFormat(std::string_view sendFormat);
    char16_t* getUrl();
    // The answer text of the last send through this configuration.
    char16_t* getResponse();
};

} // namespace bridge::Transport::Data
