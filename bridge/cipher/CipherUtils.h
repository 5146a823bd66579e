#pragma once
// The engine's password envelopes (com/kelvora/crypto/utils/CipherUtils):
// opens the file at inPath with key into outPath. True when it opened; false
// for a wrong key, a damaged or missing file, or an engine without the
// method ("Can't find CipherUtils.decrypt method." on standard output). An
// engine exception is described on the error stream and cleared.

#include <string_view>

namespace bridge::Cipher {

bool CipherUtilsDecrypt(std::string_view key, std::string_view inPath, std::string_view outPath);

} // namespace bridge::Cipher
