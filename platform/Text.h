#pragma once
// Text conversions between the 8-bit texts of settings and messages (UTF-8
// here), the wide texts of JNI (UTF-16) and ISO-8859-1 for files that
// declare it.

#include <string>
#include <string_view>

namespace platform {

// Invalid UTF-8 sequences become U+FFFD, one per bad byte.
std::u16string Utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// Characters outside Latin-1 become '?'.
std::string Utf16ToLatin1(std::u16string_view text);
std::u16string Latin1ToUtf16(std::string_view text);

// A copy of text in memory from malloc, for callers that free() it (the C
// exports hand texts out this way). Returns nullptr only when out of memory.
char* DuplicateForCaller(std::string_view text);

std::string ToLowerAscii(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
std::string_view TrimBlanks(std::string_view text);

// 0-15 for a hexadecimal digit of either case, -1 for anything else.
int HexDigitValue(char c);

} // namespace platform
