#include "app/mail/Base64Wide.h"

// Each step loads sixteen bytes and encodes twelve of them (four groups; the
// 256-bit steps do two such halves side by side): a shuffle puts each
// group's bytes where two multiplies can cut them into four 6-bit values,
// and a second shuffle turns each value into the offset to its character. The last step of a buffer
// loads the final sixteen bytes and picks its twelve from further in, so nothing past the end is
// read; its characters may overwrite ones already written, with the same ones.

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace mail {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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

// The same in both 128-bit halves of a 256-bit register: 24 bytes, 32
// characters.
[[gnu::target("avx2")]] inline __m256i EncodeTwentyFour(__m256i bytes, __m256i order) {
    const __m256i in = _mm256_shuffle_epi8(bytes, order);
    const __m256i high = _mm256_mulhi_epu16(_mm256_and_si256(in, _mm256_set1_epi32(0x0fc0fc00)),
                                            _mm256_set1_epi32(0x04000040));
    const __m256i low = _mm256_mullo_epi16(_mm256_and_si256(in, _mm256_set1_epi32(0x003f03f0)),
                                           _mm256_set1_epi32(0x01000010));
    const __m256i values = _mm256_or_si256(high, low);
    __m256i slot = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
    const __m256i upper = _mm256_cmpgt_epi8(_mm256_set1_epi8(26), values);
    slot = _mm256_or_si256(slot, _mm256_and_si256(upper, _mm256_set1_epi8(13)));
    const __m256i shifts =
        _mm256_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                         '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,
                         'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                         '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
    return _mm256_add_epi8(_mm256_shuffle_epi8(shifts, slot), values);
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

// Every line takes the same steps: whole steps from its start (24 bytes
// each where AVX2 is there, then 12), then the ones over its last sixteen
// bytes, so the plan is made once per call.
struct LinePlan {
    size_t wide = 0;   // 24-byte steps
    size_t narrow = 0; // 12-byte steps after them
    size_t from = 0;   // where the last sixteen bytes start
    size_t tailCount = 0;
    size_t tailFirst[2] = {};
    char tailShift[2] = {};
};

LinePlan PlanLine(size_t lineBytes, bool useWide) {
    LinePlan plan;
    size_t at = 0;
    if (useWide) {
        for (; at + 28 <= lineBytes; at += 24)
            ++plan.wide;
    }
    for (; at + 16 <= lineBytes; at += 12)
        ++plan.narrow;
    plan.from = lineBytes - 16;
    // At most fifteen bytes are left after the whole steps: two steps more.
    while (at < lineBytes) {
        const size_t first = lineBytes - at >= 12 ? at : lineBytes - 12;
        plan.tailFirst[plan.tailCount] = first;
        plan.tailShift[plan.tailCount] = static_cast<char>(first - plan.from);
        ++plan.tailCount;
        at = first + 12;
    }
    return plan;
}

struct LineOrders {
    __m128i front;
    __m128i tails[2];
};

[[gnu::target("ssse3")]] inline LineOrders OrdersFor(const LinePlan& plan) {
    const __m128i front = _mm_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
    return {front,
            {_mm_add_epi8(front, _mm_set1_epi8(plan.tailShift[0])),
             _mm_add_epi8(front, _mm_set1_epi8(plan.tailShift[1]))}};
}

// The 12-byte steps of one line from in/to on, its tail steps and its CR LF.
[[gnu::target("ssse3")]] inline void EndLine(const LinePlan& plan, const LineOrders& orders,
                                             const unsigned char* line, char* lineOut,
                                             const unsigned char* in, char* to) {
    for (size_t step = 0; step < plan.narrow; ++step, in += 12, to += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), EncodeTwelve(bytes, orders.front));
    }
    const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + plan.from));
    for (size_t t = 0; t < plan.tailCount; ++t)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(lineOut + plan.tailFirst[t] / 3 * 4),
                         EncodeTwelve(last, orders.tails[t]));
    const size_t text = (plan.from + 16) / 3 * 4;
    lineOut[text] = '\r';
    lineOut[text + 1] = '\n';
}

[[gnu::target("ssse3")]] void EncodeLinesSsse3(const unsigned char* data, size_t lines,
                                               size_t lineBytes, char* out) {
    const LinePlan plan = PlanLine(lineBytes, false);
    const LineOrders orders = OrdersFor(plan);
    const size_t text = lineBytes / 3 * 4;
    for (size_t line = 0; line < lines; ++line, data += lineBytes, out += text + 2)
        EndLine(plan, orders, data, out, data, out);
}

[[gnu::target("avx2")]] void EncodeLinesAvx2(const unsigned char* data, size_t lines,
                                             size_t lineBytes, char* out) {
    const LinePlan plan = PlanLine(lineBytes, true);
    const LineOrders orders = OrdersFor(plan);
    const __m256i order = _mm256_broadcastsi128_si256(orders.front);
    const size_t text = lineBytes / 3 * 4;
    for (size_t line = 0; line < lines; ++line, data += lineBytes, out += text + 2) {
        const unsigned char* in = data;
        char* to = out;
        for (size_t step = 0; step < plan.wide; ++step, in += 24, to += 32) {
            const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(in + 12),
                                                      reinterpret_cast<const __m128i*>(in));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), EncodeTwentyFour(bytes, order));
        }
        EndLine(plan, orders, data, out, in, to);
    }
}

// With AVX-512 VBMI (still on 256-bit registers): one instruction cuts the
// four 6-bit values out of each group's lane, one more looks all 32 up in
// the alphabet.
[[gnu::target("avx2,avx512vl,avx512vbmi")]] void
EncodeLinesVbmi(const unsigned char* data, size_t lines, size_t lineBytes, char* out) {
    const LinePlan plan = PlanLine(lineBytes, true);
    const LineOrders orders = OrdersFor(plan);
    const __m256i order = _mm256_broadcastsi128_si256(orders.front);
    // Bit offsets of the four values inside each [b a c b] lane.
    const __m256i cuts = _mm256_set1_epi64x(0x3036242a1016040a);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kAlphabet));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kAlphabet + 32));
    const size_t text = lineBytes / 3 * 4;
    for (size_t line = 0; line < lines; ++line, data += lineBytes, out += text + 2) {
        const unsigned char* in = data;
        char* to = out;
        for (size_t step = 0; step < plan.wide; ++step, in += 24, to += 32) {
            const __m256i bytes = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(in + 12),
                                                      reinterpret_cast<const __m128i*>(in));
            // The zero-masking form: the plain one leaves GCC 12 warning
            // about its unused source.
            const __m256i values = _mm256_maskz_multishift_epi64_epi8(
                ~__mmask32{0}, cuts, _mm256_shuffle_epi8(bytes, order));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                                _mm256_permutex2var_epi8(low, values, high));
        }
        EndLine(plan, orders, data, out, in, to);
    }
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

bool HasVbmi() {
    static const bool has =
        HasAvx2() && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    return has;
}

} // namespace

size_t EncodeWholeGroupsWide(const unsigned char* data, size_t length, char* out) {
    if (length < 16 || !HasSsse3())
        return 0;
    return EncodeSsse3(data, length, out);
}

bool EncodeLinesWide(const unsigned char* data, size_t lines, size_t lineBytes, char* out,
                     WideSteps steps) {
    if (lineBytes < 16 || lineBytes % 3 != 0 || !HasSsse3())
        return false;
    if (steps == WideSteps::Widest && HasVbmi())
        EncodeLinesVbmi(data, lines, lineBytes, out);
    else if (steps != WideSteps::Sixteen && HasAvx2())
        EncodeLinesAvx2(data, lines, lineBytes, out);
    else
        EncodeLinesSsse3(data, lines, lineBytes, out);
    return true;
}

} // namespace mail

#else

namespace mail {

size_t EncodeWholeGroupsWide(const unsigned char*, size_t, char*) {
    return 0;
}

bool EncodeLinesWide(const unsigned char*, size_t, size_t, char*, WideSteps) {
    return false;
}

} // namespace mail

#endif
