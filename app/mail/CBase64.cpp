#include "app/mail/CBase64.h"

namespace mail {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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
    constexpr PairTable() : pairs() {
        for (int v = 0; v < 4096; ++v) {
            pairs[v][0] = kAlphabet[v >> 6];
            pairs[v][1] = kAlphabet[v & 63];
        }
    }
};
constexpr PairTable kPairs;

} // namespace

char* CBase64::EncodeTo(const unsigned char* data, size_t length, char* out) {
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        const char* high = kPairs.pairs[v >> 12];
        const char* low = kPairs.pairs[v & 4095];
        out[0] = high[0];
        out[1] = high[1];
        out[2] = low[0];
        out[3] = low[1];
        out += 4;
    }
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

void CBase64::AppendEncoded(const unsigned char* data, size_t length, std::string& out) {
    const size_t old = out.size();
    out.resize(old + EncodedLength(length));
    EncodeTo(data, length, out.data() + old);
}

std::string CBase64::Encode(const unsigned char* data, size_t length) const {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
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
    for (const char* p = text; *p; ++p) {
        if (*p == '=')
            continue;
        int v = ValueOf(*p);
        if (v < 0)
            return 0;
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            output[written++] = static_cast<unsigned char>((bits >> count) & 0xFF);
        }
    }
    return written;
}

} // namespace mail
