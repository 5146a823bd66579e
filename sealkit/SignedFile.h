#pragma once
// A signed file read through a signature service of the caller's
// organisation and application, as the verification, export and cipher
// exports use it.

#include "bridge/Owned.h"

#include "bridge/signature/SignatureCertificateChain.h"
#include "bridge/signature/SignatureService.h"

#include <string_view>

namespace sealkit {

struct SignedFile {
    bridge::Owned<bridge::Signature::SignatureService> service;
    bridge::Owned<bridge::Signature::Data::SignedData> data;
    bridge::OwnedList signatures;

    // 0, or the reader's code (6 when no service could be had).
    int Read(std::string_view organisation, std::string_view application,
             std::string_view signedPath);
    // A detached signature over its content.
    int ReadDetached(std::string_view organisation, std::string_view application,
                     std::string_view signaturePath, std::string_view contentPath);
    // The first signer of the read file, accepted only when its signature
    // verifies: 0 and the signer, the engine's code when the signatures
    // cannot be listed, 6 otherwise.
    int FirstValidSigner(bridge::Signature::Chain::SignatureCertificateChain** signer);
};

// The text or "" for a null pointer.
inline std::string_view Text(const char* text) {
    return text != nullptr ? std::string_view(text) : std::string_view();
}

} // namespace sealkit
