#pragma once
// What the text encoders of headers and text parts share: the length of one
// UTF-8 character, so that no encoder splits one, and the "%XX" / "=XX" form
// of an escaped byte.

#include <string>
#include <string_view>

namespace mail {

// The bytes of the UTF-8 character at pos (1 to 4). A byte that does not
// start a well-formed sequence counts as a character of its own.
inline size_t Utf8SequenceLength(std::string_view text, size_t pos) {
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(pos);
    const size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                          : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                         : 1;
    if (pos + length > text.size())
        return 1;
    for (size_t i = 1; i < length; ++i)
        if ((byte(pos + i) & 0xC0) != 0x80)
            return 1;
    return length;
}

// The escape character followed by the byte in two upper-case hex digits.
inline void AppendEscapedByte(char escape, unsigned char byte, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out.push_back(escape);
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 15]);
}

} // namespace mail
