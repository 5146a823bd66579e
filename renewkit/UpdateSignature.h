#pragma once
// Checks the detached CMS signatures (DER) that come with update archives.
//
// The manifest's signature (UpdateManifest.h) must be valid for the
// manifest's bytes, have exactly one signer, whose certificate chains to a
// certificate of the trust-anchor file (PEM, one or more certificates),
// carries the extended key usage the pin names and has the pinned key
// identifier: the hexadecimal SHA-1 key identifier of its public key (the
// subject key identifier extension, or the SHA-1 of the public key when
// the extension is missing); case and ':' separators do not matter. Being
// certified by the anchor is not enough: any certificate the anchor ever
// issued would do.
//
// The old form, a signature over the archive's bytes that only has to chain
// to an anchor, is checked by VerifyArchiveSignature; renewkit accepts it
// only when its AcceptArchiveSignature setting asks for it.
//
// Results are empty on success, else a readable reason (Spanish, as the
// module's other texts).

#include <cstdio>
#include <string>
#include <string_view>

namespace renewkit {

inline constexpr const char* kCodeSigningUsage = "1.3.6.1.5.5.7.3.3";

struct SignerPin {
    std::string keyId;
    std::string usage = kCodeSigningUsage; // an OID in dotted form
};

std::string VerifyManifestSignature(std::string_view manifest, std::string_view signature,
                                    const std::string& trustAnchors, const SignerPin& pin);

// The archive is read from its start through the caller's open file.
std::string VerifyArchiveSignature(std::FILE* archive, const std::string& signature,
                                   const std::string& trustAnchors);

} // namespace renewkit
