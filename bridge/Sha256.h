#pragma once
// SHA-256 computed by the engine's virtual machine
// (java.security.MessageDigest), so the digests the program trusts come from
// the same place as every other piece of its cryptography. Digests are
// lower-case hexadecimal, 64 characters.

#include <optional>
#include <string>

namespace bridge {

// The digest of a file's bytes, read here in pieces; nothing when the file
// cannot be read or the engine gives no digest.
std::optional<std::string> Sha256OfFile(const std::string& path);

} // namespace bridge
