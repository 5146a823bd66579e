#pragma once
// Character tests, scans and the value copy shared by the XML parser.
//
// Every scan takes a position and the end of the text and returns a
// position no further than the end; none reads at or beyond the end.

#include "app/xml/XmlParseOptions.h"

#include <string>
#include <string_view>

namespace xmltext {

// The C locale's isspace set, whatever the current locale.
inline bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipSpace(const char* pos, const char* end);

// True when [pos, end) begins with prefix.
bool StartsWith(const char* pos, const char* end, std::string_view prefix);

// The first occurrence of needle in [pos, end), or null.
const char* Find(const char* pos, const char* end, std::string_view needle);

// The first byte of [pos, end) that is one of stops, or end.
const char* FindAny(const char* pos, const char* end, std::string_view stops);

// Runs to the first byte that is one of stops, stepping over the byte after
// each backslash (a fixed backslash, whatever the escape option). Returns
// that byte's position or end.
const char* ScanProtected(const char* pos, const char* end, std::string_view stops);

// A value is empty when nothing but white space is left of it.
bool IsEmptyValue(std::string_view value);

// Copies the text value [begin, end) into target: optional trim, then escape
// removal, then entity decoding. An empty range leaves target unchanged.
void CopyValue(const char* begin, const char* end, const XmlParseOptions& options,
               std::string& target);

} // namespace xmltext
