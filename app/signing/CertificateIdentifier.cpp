/*
 * Narrows UTF-16 text unit by unit: 0x00E9 becomes byte 0xE9, and 0x0141 becomes 0x41.
 */
#include "app/signing/CertificateIdentifier.h"

namespace signing {

std::string LowBytes(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text)
        out.push_back(static_cast<char>(unit & 0xff));
    return out;
}

} // namespace signing
