#pragma once
// Encrypts files for a certificate and decrypts them with its key.

#include "bridge/proxy.h"

namespace bridge::Cipher {

class CipherService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;
};

} // namespace bridge::Cipher
