#pragma once
// Where and how transport sends a signed file by mail.

#include "bridge/proxy.h"

namespace bridge::Transport::Data {

class MailSignatureConfiguration : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};

} // namespace bridge::Transport::Data
