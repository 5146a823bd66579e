#pragma once
// Encrypts files for the holder of a certificate and decrypts them with the
// holder's private key (the engine's cipher/server/CipherServerImpl). Paths,
// names and passwords are UTF-16 texts; trace lines go to standard output.
//
// Encryption writes its output next to the target and renames it into place
// only when the engine succeeded. Decryption writes into a temporary file
// "decript" in the output folder (another free name when a file of that
// name is already there), then renames it to the source file name recorded
// in the encrypted file, cut to its last path element. An existing file of
// that name is never replaced: the operation then fails with 4 and removes
// its temporary file, as it does on every other failure. Source names come
// back as new UTF-16 texts that the caller frees with free().

#include "bridge/certificate/CertificateChain.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "bridge/proxy.h"

#include <string_view>

namespace bridge::Cipher {

class CipherService : public CryptoObject {
public:
    using CryptoObject::CryptoObject;

    // Encrypts inputPath for the main certificate of recipient into
    // outputPath, recording sourceFileName. 0; a file that cannot be opened
    // 3; IOException 4; anything else 6.
    int encrypt(std::u16string_view inputPath, std::u16string_view sourceFileName,
                const Certificate::Chain::CertificateChain* recipient,
                std::u16string_view outputPath);
    // Decrypts cipheredPath with the chain's key into the folder that
    // outputFolder (a folder text, normally ending in a separator) begins;
    // 0 and the name of the decrypted file in sourceFileName.
    // BadFormatException, UnrecoverableKeyException, RecipientNotFoundException
    // 7; a file that cannot be opened 3; IOException 4; a file of the source
    // name already there 4; anything else 6. The name stays empty on failure.
    // An envelope that records no name leaves the data under the temporary
    // name, which is what comes back.
    int decrypt(std::u16string_view cipheredPath,
                const Certificate::Chain::PrivateKeyCertificateChain* chain,
                std::u16string_view password, std::u16string_view outputFolder,
                char16_t** sourceFileName);
    // encrypt with the input's own file name (with its extension).
    int encryptFile(std::u16string_view inputPath,
                    const Certificate::Chain::CertificateChain* recipient,
                    std::u16string_view outputPath);
    // decrypt into the folder of the ciphered file.
    int decryptFile(std::u16string_view cipheredPath,
                    const Certificate::Chain::PrivateKeyCertificateChain* chain,
                    std::u16string_view password, char16_t** sourceFileName);
};

} // namespace bridge::Cipher
