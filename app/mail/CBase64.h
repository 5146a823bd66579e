#pragma once
// Base64 of RFC 2045 6.8: the standard alphabet, "=" padding to a multiple
// of four characters, no line breaks inside one call (callers feed 54-byte
// blocks to get 72-character lines), except in EncodeLinesTo, which ends
// each block's line with CR LF.
//
// Decode skips "=" and gives 0 when the text or the buffer is missing or a
// character lies outside the alphabet (CR and LF included).

#include "app/mail/CMIMECode.h"

namespace mail {

class CBase64 : public CMIMECode {
public:
    std::string Encode(const unsigned char* data, size_t length) const override;
    size_t Decode(const char* text, unsigned char* output) const override;

    std::string Encode(std::string_view bytes) const {
        return Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
    // Appends the encoding to out, without building a temporary text.
    static void AppendEncoded(const unsigned char* data, size_t length, std::string& out);
    // Characters the encoding of length bytes takes.
    static constexpr size_t EncodedLength(size_t length) { return (length + 2) / 3 * 4; }
    // Writes the encoding at out (EncodedLength(length) characters); gives
    // the end of what was written.
    static char* EncodeTo(const unsigned char* data, size_t length, char* out);
    // Writes lines blocks of lineBytes bytes (a multiple of three) at out,
    // each encoded and followed by CR LF; gives the end of what was written.
    static char* EncodeLinesTo(const unsigned char* data, size_t lines, size_t lineBytes,
                               char* out);
};

} // namespace mail
