#include "app/mail/Base64Wide.h"

// Each step loads sixteen bytes and encodes twelve of them (four groups):
// a shuffle puts each group's bytes where two multiplies can cut them into
// four 6-bit values, and a second shuffle turns each value into the offset
// to its character. The last step of a buffer loads the final sixteen bytes
// and picks its twelve from further in, so nothing past the end is read;
// its characters may overwrite ones already written, with the same ones.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace mail {

namespace {

[[gnu::target("ssse3")]] inline __m128i EncodeTwelve(__m128i bytes, __m128i order) {
    // Per group of three bytes [a b c], the 32-bit lane [b a c b].
    const __m128i in = _mm_shuffle_epi8(bytes, order);
    const __m128i high =
        _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0fc0fc00)), _mm_set1_epi32(0x04000040));
    const __m128i low =
        _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003f03f0)), _mm_set1_epi32(0x01000010));
    const __m128i values = _mm_or_si128(high, low);
    // 0..25 -> 13 ('A'), 26..51 -> 0 ('a' - 26), 52..61 -> 1..10 ('0' - 52),
    // 62 -> 11 ('+' - 62), 63 -> 12 ('/' - 63).
    __m128i slot = _mm_subs_epu8(values, _mm_set1_epi8(51));
    const __m128i upper = _mm_cmpgt_epi8(_mm_set1_epi8(26), values);
    slot = _mm_or_si128(slot, _mm_and_si128(upper, _mm_set1_epi8(13)));
    const __m128i shifts =
        _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                      '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    return _mm_add_epi8(_mm_shuffle_epi8(shifts, slot), values);
}

[[gnu::target("ssse3")]] size_t EncodeSsse3(const unsigned char* data, size_t length, char* out) {
    const __m128i front = _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    size_t at = 0;
    for (; at + 16 <= length; at += 12, out += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), EncodeTwelve(bytes, front));
    }
    // The groups left (at most five) end at most four bytes before the end,
    // so steps that load the last sixteen bytes reach them; a step that
    // would run past the groups moves back over ones already encoded.
    const size_t end = at + (length - at) / 3 * 3;
    const size_t from = length - 16;
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
    while (at < end) {
        const size_t first = end - at >= 12 ? at : end - 12;
        const __m128i order = _mm_add_epi8(front, _mm_set1_epi8(static_cast<char>(first - from)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out - (at - first) / 3 * 4),
                         EncodeTwelve(last, order));
        out += (first + 12 - at) / 3 * 4;
        at = first + 12;
    }
    return at;
}

// Every line takes the same steps: whole steps from its start, then the
// ones over its last sixteen bytes, so the plan is made once per call.
[[gnu::target("ssse3")]] void EncodeLinesSsse3(const unsigned char* data, size_t lines,
                                               size_t lineBytes, char* out) {
    const __m128i front = _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    const size_t steps = (lineBytes - 16) / 12 + 1;
    const size_t from = lineBytes - 16;
    struct Tail {
        size_t first;
        __m128i order;
    } tails[2];
    size_t tailCount = 0;
    // At most fifteen bytes are left after the whole steps: two steps more.
    for (size_t at = steps * 12; at < lineBytes;) {
        const size_t first = lineBytes - at >= 12 ? at : lineBytes - 12;
        tails[tailCount++] = {first,
                              _mm_add_epi8(front, _mm_set1_epi8(static_cast<char>(first - from)))};
        at = first + 12;
    }
    const size_t text = lineBytes / 3 * 4;
    for (size_t line = 0; line < lines; ++line, data += lineBytes, out += text + 2) {
        for (size_t step = 0; step < steps; ++step) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + step * 12));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + step * 16),
                             EncodeTwelve(bytes, front));
        }
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        for (size_t t = 0; t < tailCount; ++t)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + tails[t].first / 3 * 4),
                             EncodeTwelve(last, tails[t].order));
        out[text] = '\r';
        out[text + 1] = '\n';
    }
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

} // namespace

size_t EncodeWholeGroupsWide(const unsigned char* data, size_t length, char* out) {
    if (length < 16 || !HasSsse3())
        return 0;
    return EncodeSsse3(data, length, out);
}

bool EncodeLinesWide(const unsigned char* data, size_t lines, size_t lineBytes, char* out) {
    if (lineBytes < 16 || lineBytes % 3 != 0 || !HasSsse3())
        return false;
    EncodeLinesSsse3(data, lines, lineBytes, out);
    return true;
}

} // namespace mail

#else

namespace mail {

size_t EncodeWholeGroupsWide(const unsigned char*, size_t, char*) {
    return 0;
}

bool EncodeLinesWide(const unsigned char*, size_t, size_t, char*) {
    return false;
}

} // namespace mail

#endif
