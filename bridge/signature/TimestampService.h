#pragma once
// The time-stamp service of one organisation and its responders (the
// time-stamp servers, tried by callers in the engine's order).

#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/proxy.h"

#include <string_view>

namespace bridge::Signature::Timestamp {

class TimestampService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // 0 and the responders (TimestampResponder proxies) in the engine's
    // order; any exception 6 and no list.
    int getResponders(ProxyList** responders);
};

namespace Responder {

class TimestampResponder : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // Opens the responder with the signer's chain and its password (UTF-8).
    // UnrecoverableKeyException 1, AuthorizationException 5,
    // CommunicationException 4.
    int connect(const Certificate::Chain::PrivateKeyCertificateChain* chain,
                std::string_view password);
};

} // namespace Responder

} // namespace bridge::Signature::Timestamp
