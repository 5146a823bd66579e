#include "app/mail/DataBody.h"

#include <algorithm>
#include <cstring>

namespace mail {

bool PrepareDataBody(std::string_view body, const std::function<bool(std::string_view)>& sink,
                     size_t chunkSize) {
    chunkSize = std::max<size_t>(chunkSize, 1);
    std::string out;
    out.reserve(chunkSize + 3);
    const auto flushWhenFull = [&] {
        if (out.size() < chunkSize)
            return true;
        const bool more = sink(out);
        out.clear();
        return more;
    };
    // Whole spans between line feeds are copied at once; only a line feed
    // and what follows it can need a repair.
    if (!body.empty() && body[0] == '.')
        out.push_back('.');
    size_t at = 0;
    while (at < body.size()) {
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
