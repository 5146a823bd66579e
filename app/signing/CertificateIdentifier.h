#pragma once
// The certificate identifier of a private-key chain: the text value of
// extension 1.3.6.1.4.1.18332.19 of its main certificate. It answers the
// web identification server and the local identification socket.

#include <optional>
#include <string>

namespace bridge::Certificate::Chain {
class PrivateKeyCertificateChain;
}

namespace signing {

// As UTF-8; nothing when the certificate lacks the extension.
std::optional<std::string>
CertificateIdentifier(bridge::Certificate::Chain::PrivateKeyCertificateChain& chain);

// Each UTF-16 unit cut to its low byte (the local socket's answer).
std::string LowBytes(const std::u16string& text);

} // namespace signing
