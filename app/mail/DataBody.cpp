#include "app/mail/DataBody.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace mail {

namespace {

// A line feed needs a repair when no carriage return comes before it or a
// period comes after it.
bool NeedsRepair(std::string_view body, size_t at) {
    return body[at] == '\n' &&
           (at == 0 || body[at - 1] != '\r' || (at + 1 < body.size() && body[at + 1] == '.'));
}

// The first position in [from, to) that needs a repair, or to. Most bodies
// (Base64 ones always) have none, so this is what the copy spends its time
// on: sixteen positions at a time where the processor allows.
size_t FirstRepair(std::string_view body, size_t from, size_t to) {
    size_t at = from;
    if (at == 0 && at < to) {
        if (NeedsRepair(body, 0))
            return 0;
        ++at;
    }
#if defined(__SSE2__) || defined(_M_X64)
    // Each block looks at body[at - 1, at + 16], all inside the body.
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    const __m128i period = _mm_set1_epi8('.');
    const char* data = body.data();
    const auto repairs = [&](size_t block) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block - 1));
        const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + block + 1));
        const __m128i feeds = _mm_cmpeq_epi8(here, lineFeed);
        return _mm_andnot_si128(
            _mm_andnot_si128(_mm_cmpeq_epi8(after, period), _mm_cmpeq_epi8(before, carriageReturn)),
            feeds);
    };
    // A body of many megabytes comes from memory, and the processor's own
    // prefetching stops at every 4 KiB page: asking for the bytes 4 KiB
    // ahead keeps them coming.
    constexpr size_t kAhead = 4096;
    for (; at + 65 <= body.size() && at + 64 <= to; at += 64) {
        _mm_prefetch(data + std::min(at + kAhead, body.size() - 1), _MM_HINT_T0);
        const __m128i bad = _mm_or_si128(_mm_or_si128(repairs(at), repairs(at + 16)),
                                         _mm_or_si128(repairs(at + 32), repairs(at + 48)));
        if (_mm_movemask_epi8(bad) != 0)
            break;
    }
    for (; at + 17 <= body.size() && at + 16 <= to; at += 16) {
        if (_mm_movemask_epi8(repairs(at)) != 0)
            break;
    }
#endif
    for (; at < to; ++at) {
        if (NeedsRepair(body, at))
            return at;
    }
    return to;
}

} // namespace

bool PrepareDataBody(std::string_view body, const std::function<bool(std::string_view)>& sink,
                     size_t chunkSize) {
    chunkSize = std::max<size_t>(chunkSize, 1);
    std::string out;
    const auto flushWhenFull = [&] {
        if (out.size() < chunkSize)
            return true;
        const bool more = sink(out);
        out.clear();
        return more;
    };
    // A stretch that needs no repair goes to the sink as it lies in the
    // body; only a piece with a repair in it is copied. Pieces stay about
    // chunkSize bytes either way.
    if (!body.empty() && body[0] == '.')
        out.push_back('.');
    size_t at = 0;
    while (at < body.size()) {
        if (out.empty()) {
            const size_t limit = std::min(body.size(), at + chunkSize);
            if (FirstRepair(body, at, limit) == limit) {
                if (!sink(body.substr(at, limit - at)))
                    return false;
                at = limit;
                continue;
            }
        }
        if (out.capacity() == 0)
            out.reserve(chunkSize + 3);
        // Whole spans between line feeds are copied at once; only a line
        // feed and what follows it can need a repair.
        const void* found = std::memchr(body.data() + at, '\n', body.size() - at);
        const size_t end = found
                               ? static_cast<size_t>(static_cast<const char*>(found) - body.data())
                               : body.size();
        while (at < end) {
            const size_t take = std::min(end - at, chunkSize - std::min(out.size(), chunkSize - 1));
            out.append(body.data() + at, take);
            at += take;
            if (!flushWhenFull())
                return false;
        }
        if (!found)
            break;
        if (end == 0 || body[end - 1] != '\r')
            out.push_back('\r');
        out.push_back('\n');
        if (end + 1 < body.size() && body[end + 1] == '.')
            out.push_back('.');
        at = end + 1;
        if (!flushWhenFull())
            return false;
    }
    return out.empty() || sink(out);
}

std::string PreparedDataBody(std::string_view body) {
    std::string all;
    all.reserve(body.size() + body.size() / 64 + 16);
    PrepareDataBody(body, [&all](std::string_view piece) {
        all.append(piece);
        return true;
    });
    return all;
}

} // namespace mail
