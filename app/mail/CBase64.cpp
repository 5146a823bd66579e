/*
 * Base64 encoding and decoding. EncodeTo first hands as many whole three-byte groups as it can to
 * the wide encoder. It then finishes with six-byte steps through a 4096-entry pair table, single
 * groups, and a padded tail. EncodeLinesTo tries the wide line encoder and otherwise calls
 * EncodeTo once per line. Decode collects six bits per character and emits a byte each time eight
 * are available.
 */
#include "app/mail/CBase64.h"

#include "app/mail/Base64Wide.h"

#include <cstdint>
#include <cstring>

namespace mail {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps an alphabet character to its 6-bit value and any other character to -1.
int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

namespace {

// Two characters for each 12-bit value: one lookup per half of a group of
// three bytes.
struct PairTable {
    char pairs[4096][2];
    // Built at compile time. Entry v holds the characters for its top and bottom six bits, so v =
    // 65 gives "BB".
    constexpr PairTable() : pairs() {
        for (int v = 0; v < 4096; ++v) {
            pairs[v][0] = kAlphabet[v >> 6];
            pairs[v][1] = kAlphabet[v & 63];
        }
    }
};
constexpr PairTable kPairs;

// Six bytes (two groups) make eight characters: one 48-bit value and four
// pair lookups. Where the wide encoder runs, this only ends a buffer.
inline void EncodeSix(const unsigned char* data, char* out) {
    // The 48 bits are cut into four 12-bit slices from the top. For "Man" followed by three more
    // bytes, the first slice 0x4D6 (1238) gives "TW" and the second, 0x16E, gives "Fu".
    const std::uint64_t v = (std::uint64_t{data[0]} << 40) | (std::uint64_t{data[1]} << 32) |
                            (std::uint64_t{data[2]} << 24) | (std::uint64_t{data[3]} << 16) |
                            (std::uint64_t{data[4]} << 8) | std::uint64_t{data[5]};
    std::memcpy(out, kPairs.pairs[(v >> 36) & 4095], 2);
    std::memcpy(out + 2, kPairs.pairs[(v >> 24) & 4095], 2);
    std::memcpy(out + 4, kPairs.pairs[(v >> 12) & 4095], 2);
    std::memcpy(out + 6, kPairs.pairs[v & 4095], 2);
}

} // namespace

char* CBase64::EncodeTo(const unsigned char* data, size_t length, char* out) {
    // i is always a multiple of three, so the characters written so far are i/3*4; for example, 12
    // bytes give 16.
    size_t i = EncodeWholeGroupsWide(data, length, out);
    out += i / 3 * 4;
    for (; i + 6 <= length; i += 6) {
        EncodeSix(data + i, out);
        out += 8;
    }
    for (; i + 3 <= length; i += 3) {
        const unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        std::memcpy(out, kPairs.pairs[v >> 12], 2);
        std::memcpy(out + 2, kPairs.pairs[v & 4095], 2);
        out += 4;
    }
    // rest is 0, 1 or 2. "M" encodes as "TQ==" and "Ma" as "TWE=".
    const size_t rest = length - i;
    if (rest > 0) {
        unsigned v = data[i] << 16;
        if (rest == 2)
            v |= data[i + 1] << 8;
        out[0] = kAlphabet[(v >> 18) & 63];
        out[1] = kAlphabet[(v >> 12) & 63];
        out[2] = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out[3] = '=';
        out += 4;
    }
    return out;
}

char* CBase64::EncodeLinesTo(const unsigned char* data, size_t lines, size_t lineBytes, char* out) {
    // The wide encoder writes every line with its CR LF or writes nothing, so the end is computed.
    // For example, 10 lines of 54 bytes end 10 * 74 characters further on.
    if (EncodeLinesWide(data, lines, lineBytes, out))
        return out + lines * (EncodedLength(lineBytes) + 2);
    for (size_t line = 0; line < lines; ++line) {
        out = EncodeTo(data + line * lineBytes, lineBytes, out);
        *out++ = '\r';
        *out++ = '\n';
    }
    return out;
}

void CBase64::AppendEncoded(const unsigned char* data, size_t length, std::string& out) {
    const size_t old = out.size();
    // Sized exactly before writing, because EncodeTo writes EncodedLength(length) characters
    // straight into the buffer; 5 bytes take 8.
    out.resize(old + EncodedLength(length));
    EncodeTo(data, length, out.data() + old);
}

std::string CBase64::Encode(const unsigned char* data, size_t length) const {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    // A null data pointer gives an empty string, whatever length says.
    if (data)
        AppendEncoded(data, length, out);
    return out;
}

size_t CBase64::Decode(const char* text, unsigned char* output) const {
    if (!text || !output)
        return 0;
    size_t written = 0;
    unsigned bits = 0;
    int count = 0;
    // Reads up to the terminating NUL, and '=' is skipped wherever it appears.
    for (const char* p = text; *p; ++p) {
        if (*p == '=')
            continue;
        int v = ValueOf(*p);
        // Bytes already stored in output stay there when a bad character ends the decode.
        if (v < 0)
            return 0;
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        // Leftover bits under eight are dropped. "TWFu" gives "Man", and "TQ==" gives one byte,
        // 'M'.
        if (count >= 8) {
            count -= 8;
            output[written++] = static_cast<unsigned char>((bits >> count) & 0xFF);
        }
    }
    return written;
}

} // namespace mail
