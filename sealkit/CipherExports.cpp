// CipherFromDocumentSigned, DeCipherDocumentByCertificate.

#include "sealkit/sealkit.h"

#include "bridge/Owned.h"
#include "domain/SignedFile.h"
#include "sealkit/CallerText.h"
#include "sealkit/ExportGuard.h"
#include "sealkit/StoreChains.h"

#include "bridge/CryptoService.h"
#include "bridge/ServiceProxies.h"

#include "platform/Text.h"

#include <cstring>
#include <string>

using namespace sealkit;

// Opens the signed file through the caller's organisation and application, takes the chain of its
// first valid signature as the recipient, and encrypts the signed file itself into outPath. A
// nonzero code from opening the file or from finding the signer is returned unchanged. Every other
// failure gives kOtherFailure, including a null outPath, no cipher service or a failed encryption.
extern "C" int SEALKIT_CALL CipherFromDocumentSigned(const char* signedPath,
                                                     const char* organisation,
                                                     const char* application, const char* outPath) {
    return Guarded("CipherFromDocumentSigned", int(bridge::kOtherFailure), [&] {
        domain::SignedFile file;
        int code = domain::CodeOf(
            file.OpenWithService(Text(organisation), Text(application), Text(signedPath)));
        if (code != bridge::kSuccess)
            return code;
        bridge::Signature::Chain::SignatureCertificateChain* first = nullptr;
        if (code = domain::CodeOf(file.FirstValidSignature(&first)); code != bridge::kSuccess)
            return code;
        // outPath is checked only after the signature, so a bad signed file reports its own code
        // even when outPath is null.
        if (outPath == nullptr)
            return int(bridge::kOtherFailure);
        // The encryption's own result is not passed on: any code other than kSuccess becomes
        // kOtherFailure.
        bridge::Owned<bridge::Cipher::CipherService> cipher(bridge::getCipherService());
        if (!cipher)
            return int(bridge::kOtherFailure);
        // The envelope records the signed file's own name with its extension.
        return cipher->encryptFile(platform::Utf8ToUtf16(signedPath), first,
                                   platform::Utf8ToUtf16(outPath)) == bridge::kSuccess
                   ? int(bridge::kSuccess)
                   : int(bridge::kOtherFailure);
    });
}

// Decrypts cipheredPath with the local store's chain at position index, unlocking its key with
// password, and copies the recovered file name into the caller's buffer. The decrypt code comes
// back unchanged. A missing chain, a null path or no cipher service give kOtherFailure.
extern "C" int SEALKIT_CALL DeCipherDocumentByCertificate(const char* cipheredPath,
                                                          const char* password, int index,
                                                          char** nameBuffer) {
    return Guarded("DeCipherDocumentByCertificate", int(bridge::kOtherFailure), [&] {
        domain::StoreChainList chains;
        Chain* chain = LocalChainAt(chains, index);
        if (chain == nullptr || cipheredPath == nullptr)
            return int(bridge::kOtherFailure);
        bridge::Owned<bridge::Cipher::CipherService> cipher(bridge::getCipherService());
        if (!cipher)
            return int(bridge::kOtherFailure);
        char16_t* decrypted = nullptr;
        const int code = cipher->decryptFile(platform::Utf8ToUtf16(cipheredPath), chain,
                                             platform::Utf8ToUtf16(Text(password)), &decrypted);
        // The returned name is taken into owned straight after the call, whether or not the call
        // succeeded.
        const bridge::OwnedWide owned(decrypted);
        const std::string name =
            decrypted != nullptr ? platform::Utf16ToUtf8(decrypted) : std::string();
        // The name is copied only on success and only when the caller passed a buffer, and
        // *nameBuffer must have SEALKIT_NAME_BUFFER_SIZE writable bytes. Example: if that size
        // were 256, a longer name would be cut to 255 bytes plus the terminator.
        if (code == bridge::kSuccess && nameBuffer != nullptr && *nameBuffer != nullptr) {
            // A file name is at most 255 bytes here, so it always fits the
            // buffer the contract asks for.
            const std::size_t length =
                std::min(name.size(), std::size_t(SEALKIT_NAME_BUFFER_SIZE - 1));
            std::memcpy(*nameBuffer, name.data(), length);
            (*nameBuffer)[length] = '\0';
        }
        // The decrypt code is returned even when no name was copied, so a success with a null
        // buffer still gives 0.
        return code;
    });
}
