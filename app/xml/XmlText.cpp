#include "app/xml/XmlText.h"

#include <cstring>
#include <utility>

namespace xmltext {

const char* SkipSpace(const char* pos, const char* end) {
    while (pos < end && IsSpace(*pos))
        ++pos;
    return pos;
}

bool StartsWith(const char* pos, const char* end, std::string_view prefix) {
    return static_cast<std::size_t>(end - pos) >= prefix.size() &&
           std::memcmp(pos, prefix.data(), prefix.size()) == 0;
}

const char* Find(const char* pos, const char* end, std::string_view needle) {
    const std::string_view rest(pos, static_cast<std::size_t>(end - pos));
    const std::size_t at = rest.find(needle);
    return at == std::string_view::npos ? nullptr : pos + at;
}

const char* FindAny(const char* pos, const char* end, std::string_view stops) {
    const std::string_view rest(pos, static_cast<std::size_t>(end - pos));
    const std::size_t at = rest.find_first_of(stops);
    return at == std::string_view::npos ? end : pos + at;
}

const char* ScanProtected(const char* pos, const char* end, std::string_view stops) {
    if (stops.size() == 1 && stops[0] != '\\') {
        // One stop (text up to "<"): jump between the stop and backslashes.
        while (pos < end) {
            const auto length = static_cast<std::size_t>(end - pos);
            const char* stop = static_cast<const char*>(std::memchr(pos, stops[0], length));
            const char* limit = stop ? stop : end;
            const char* backslash = static_cast<const char*>(
                std::memchr(pos, '\\', static_cast<std::size_t>(limit - pos)));
            if (backslash == nullptr)
                return limit;
            // A final backslash has nothing to protect: stop at the end.
            pos = end - backslash >= 2 ? backslash + 2 : end;
        }
        return end;
    }
    bool isStop[256] = {};
    for (char c : stops)
        isStop[static_cast<unsigned char>(c)] = true;
    while (pos < end && !isStop[static_cast<unsigned char>(*pos)]) {
        if (*pos == '\\' && end - pos >= 2)
            pos += 2;
        else
            ++pos;
    }
    return pos;
}

bool IsEmptyValue(std::string_view value) {
    for (char c : value) {
        if (!IsSpace(c))
            return false;
    }
    return true;
}

namespace {

bool MayHoldReference(const char* begin, const char* end, const XmlEntityTable& table) {
    for (const char* p = begin; p < end; ++p)
        if (table.MayStartReference(*p))
            return true;
    return false;
}

} // namespace

void CopyValue(const char* begin, const char* end, const XmlParseOptions& options,
               std::string& target) {
    if (options.trimValues) {
        begin = SkipSpace(begin, end);
        while (end > begin && IsSpace(end[-1]))
            --end;
    }
    if (begin == end)
        return;
    const auto length = static_cast<std::size_t>(end - begin);
    const bool decode = options.decodeEntities && options.entityTable != nullptr;
    if ((options.escapeCharacter == 0 ||
         std::memchr(begin, options.escapeCharacter, length) == nullptr) &&
        (!decode || !MayHoldReference(begin, end, *options.entityTable))) {
        target.assign(begin, end); // nothing to take out or decode
        return;
    }

    std::string copy;
    const char escape = options.escapeCharacter;
    if (escape != 0) {
        copy.reserve(static_cast<std::size_t>(end - begin));
        // An escape drops out and protects the byte after it, so a doubled
        // escape leaves one.
        bool protectNext = false;
        for (const char* p = begin; p < end; ++p) {
            if (*p == escape && !protectNext) {
                protectNext = true;
                continue;
            }
            copy += *p;
            protectNext = false;
        }
    } else {
        copy.assign(begin, end);
    }

    // Escapes go first, so "\&amp;" still decodes to "&".
    if (options.decodeEntities && options.entityTable != nullptr)
        copy = DecodeEntities(copy, *options.entityTable);
    target = std::move(copy);
}

} // namespace xmltext
