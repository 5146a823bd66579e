#pragma once
// Character tests, scans and the value copy shared by the XML parser.
//
// Every scan takes a position and the end of the text and returns a
// position no further than the end; none reads at or beyond the end.

#include "app/xml/XmlParseOptions.h"

#include <cstring>
#include <string>
#include <string_view>

namespace xmltext {

// The C locale's isspace set, whatever the current locale.
inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The scans below are inline: the parser calls them a few times per node.
inline const char* SkipSpace(const char* pos, const char* end) {
    while (pos < end && IsSpace(*pos))
        ++pos;
    return pos;
}

// True when [pos, end) begins with prefix.
inline bool StartsWith(const char* pos, const char* end, std::string_view prefix) {
    return static_cast<std::size_t>(end - pos) >= prefix.size() &&
           std::memcmp(pos, prefix.data(), prefix.size()) == 0;
}

// The first occurrence of needle in [pos, end), or null.
const char* Find(const char* pos, const char* end, std::string_view needle);

// The first occurrence of the byte c in [pos, end), or null.
inline const char* Find(const char* pos, const char* end, char c) {
    return static_cast<const char*>(std::memchr(pos, c, static_cast<std::size_t>(end - pos)));
}

// A set of bytes to stop at, built once where a scan is written.
class ByteSet {
public:
    constexpr explicit ByteSet(std::string_view bytes) {
        for (char c : bytes)
            m_has[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool Has(char c) const { return m_has[static_cast<unsigned char>(c)]; }

private:
    bool m_has[256] = {};
};

// The first byte of [pos, end) that is one of stops, or end.
inline const char* FindAny(const char* pos, const char* end, const ByteSet& stops) {
    while (pos < end && !stops.Has(*pos))
        ++pos;
    return pos;
}

// Runs to the first byte that is one of stops, stepping over the byte after
// each backslash (a fixed backslash, whatever the escape option). Returns
// that byte's position or end.
const char* ScanProtected(const char* pos, const char* end, std::string_view stops);
const char* ScanProtected(const char* pos, const char* end, char stop);

// A value is empty when nothing but white space is left of it.
bool IsEmptyValue(std::string_view value);

// Copies the text value [begin, end) into target: optional trim, then escape
// removal, then entity decoding. An empty range leaves target unchanged.
void CopyValue(const char* begin, const char* end, const XmlParseOptions& options,
               std::string& target);

} // namespace xmltext
