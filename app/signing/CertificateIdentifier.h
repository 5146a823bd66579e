#pragma once
// The certificate identifier as the local identification socket answers it.

#include <string>

namespace signing {

// Each UTF-16 unit cut to its low byte.
std::string LowBytes(const std::u16string& text);

} // namespace signing
