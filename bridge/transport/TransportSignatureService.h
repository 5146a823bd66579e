#pragma once
// Sends signed files to a web address or by mail, and fetches them.

#include "bridge/proxy.h"
#include "bridge/transport/HttpSignatureConfiguration.h"
#include "bridge/transport/MailSignatureConfiguration.h"

namespace bridge::Transport {

class TransportSignatureService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
    // FIXME: the owned configuration of the last HTTP connection comes with
    // the transport operations.
};

} // namespace bridge::Transport
