#pragma once
// The cipher service's file operations, called through the bridge's
// engine-call discipline and class tables. FIXME: the bridge's cipher proxy
// does not offer them yet; they move there when it does.

#include "bridge/ServiceProxies.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"

#include <string>
#include <string_view>

namespace sealkit {

// Encrypts the file at inputPath for the recipient chain into outputPath
// (written next to it and renamed into place); the file's own name is
// recorded as its source name. 0; IOException 4; anything else 6.
int EncryptFile(const bridge::Cipher::CipherService& service, std::string_view inputPath,
                const bridge::Certificate::Chain::CertificateChain& recipient,
                std::string_view outputPath);

// Decrypts cipheredPath with the chain's key into the same folder, under the
// last path element of the source name recorded in the file, which comes
// back in sourceName. 0; BadFormatException, UnrecoverableKeyException,
// RecipientNotFoundException 7; IOException 4; 4 also when the result
// cannot be put in place (an existing file of that name is not replaced);
// anything else 6.
int DecryptFile(const bridge::Cipher::CipherService& service, std::string_view cipheredPath,
                const bridge::Certificate::Chain::PrivateKeyCertificateChain& chain,
                std::string_view password, std::string& sourceName);

} // namespace sealkit
