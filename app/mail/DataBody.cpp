#include "app/mail/DataBody.h"

namespace mail {

bool PrepareDataBody(std::string_view body, const std::function<bool(std::string_view)>& sink,
                     size_t chunkSize) {
    std::string out;
    out.reserve(chunkSize + 8);
    bool lineStart = true;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\n' && (i == 0 || body[i - 1] != '\r'))
            out.push_back('\r');
        if (c == '.' && lineStart)
            out.push_back('.');
        out.push_back(c);
        lineStart = c == '\n';
        if (out.size() >= chunkSize) {
            if (!sink(out))
                return false;
            out.clear();
        }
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
