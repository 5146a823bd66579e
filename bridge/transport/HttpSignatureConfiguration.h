#pragma once
// Where and how transport sends a signed file over HTTP.

#include "bridge/proxy.h"

namespace bridge::Transport::Data {

class HttpSignatureConfiguration : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};

} // namespace bridge::Transport::Data
