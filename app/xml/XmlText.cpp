#include "app/xml/XmlText.h"

#include <cstring>
#include <utility>

namespace xmltext {

const char* Find(const char* pos, const char* end, std::string_view needle) {
    const std::string_view rest(pos, static_cast<std::size_t>(end - pos));
    const std::size_t at = rest.find(needle);
    return at == std::string_view::npos ? nullptr : pos + at;
}

const char* ScanProtected(const char* pos, const char* end, char stop) {
    if (stop == '\\')
        return ScanProtected(pos, end, std::string_view(&stop, 1));
    // Jump between the stop and backslashes.
    while (pos < end) {
        const char* found = Find(pos, end, stop);
        const char* limit = found ? found : end;
        const char* backslash = Find(pos, limit, '\\');
        if (backslash == nullptr)
            return limit;
        // A final backslash has nothing to protect: stop at the end.
        pos = end - backslash >= 2 ? backslash + 2 : end;
    }
    return end;
}

const char* ScanProtected(const char* pos, const char* end, std::string_view stops) {
    if (stops.size() == 1 && stops[0] != '\\')
        return ScanProtected(pos, end, stops[0]);
    const ByteSet isStop(stops);
    while (pos < end && !isStop.Has(*pos)) {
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

// Copies [begin, end) into target without the escapes: an escape drops out
// and protects the byte after it, so a doubled escape leaves one. first is
// the first escape in the range.
void CopyUnescaped(const char* begin, const char* end, const char* first, char escape,
                   std::string& target) {
    target.clear();
    target.reserve(static_cast<std::size_t>(end - begin));
    const char* escapeAt = first;
    while (escapeAt != nullptr) {
        target.append(begin, escapeAt);
        begin = escapeAt + 1;
        if (begin == end)
            return;
        target += *begin++; // the protected byte, even another escape
        escapeAt = Find(begin, end, escape);
    }
    target.append(begin, end);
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
    const char escape = options.escapeCharacter;
    const char* firstEscape = escape != 0 ? Find(begin, end, escape) : nullptr;
    if (firstEscape == nullptr)
        target.assign(begin, end);
    else
        CopyUnescaped(begin, end, firstEscape, escape, target);

    // Escapes go first, so "\&amp;" still decodes to "&". Decoding only
    // shortens the text, so it works in the copy.
    if (options.decodeEntities && options.entityTable != nullptr)
        DecodeEntitiesInPlace(target, *options.entityTable);
}

} // namespace xmltext
