#pragma once
// A transfer encoding of MIME bodies: bytes to text and back.

#include <cstddef>
#include <string>
#include <string_view>

namespace mail {

class CMIMECode {
public:
    virtual ~CMIMECode() = default;
    // The encoded text of length bytes at data.
    virtual std::string Encode(const unsigned char* data, size_t length) const = 0;
    // Decodes text into output (room for at least the decoded size) and
    // gives the number of bytes written; 0 for input it cannot decode.
    virtual size_t Decode(const char* text, unsigned char* output) const = 0;
};

} // namespace mail
