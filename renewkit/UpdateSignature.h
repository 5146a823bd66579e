#pragma once
// Checks the detached CMS signature that comes with each update archive
// (the archive's name + ".p7s", DER): the signature must be valid for the
// archive's bytes and its signer's certificate must chain to a certificate
// of the trust-anchor file (PEM, one or more certificates). The archive is
// streamed, never loaded whole.
//
// The result is empty on success, else a readable reason (Spanish, as the
// module's other texts).

#include <string>

namespace renewkit {

std::string VerifyUpdateSignature(const std::string& archive, const std::string& signature,
                                  const std::string& trustAnchors);

} // namespace renewkit
