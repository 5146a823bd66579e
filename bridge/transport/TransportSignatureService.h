#pragma once
// Sends signed files to a web address or by mail, and fetches them from a
// web address.
//
// connect opens a channel for a configuration proxy (a mail connection logs
// in at once); connectHttp and connectMail make the configuration, set it up
// and connect, giving the first non-zero code. The service owns the HTTP
// configuration of its last connectHttp until the next one replaces it or the
// service goes; the caller reads the server's answer there after a send. A
// mail configuration is not kept. Texts are UTF-8.
//
// Codes: connect gives 0, or 6 after describing the engine's exception on
// stderr; disconnect 0 or 6; receive 0 with a new SignedData (or none) or 6;
// send is true exactly when the engine answered true (HTTP 2xx, mail taken
// by the server) and false on any failure.

#include "bridge/proxy.h"
#include "bridge/signature/SignedData.h"
#include "bridge/transport/HttpSignatureConfiguration.h"
#include "bridge/transport/MailSignatureConfiguration.h"

#include <memory>
#include <string_view>

namespace bridge::Transport {

class TransportSignatureService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    int connect(const CryptoObject* configuration);
    int disconnect();
    bool send(const Signature::Data::SignedData* data, std::string_view destination);
    int receive(Signature::Data::SignedData** data);

    int connectHttp(std::string_view url);
    // An empty cookie is not set at all.
    int connectHttp(std::string_view url, std::string_view cookie, std::string_view sendFormat);
    int connectMail(std::string_view host, std::string_view user, std::string_view password);

    // The configuration of the last connectHttp (borrowed), or nullptr.
    Data::HttpSignatureConfiguration* httpConfiguration() const { return m_http.get(); }

private:
    // Replaces the owned configuration by a new one and gives it.
    Data::HttpSignatureConfiguration* NewHttpConfiguration();

    std::unique_ptr<Data::HttpSignatureConfiguration> m_http;
};

} // namespace bridge::Transport
