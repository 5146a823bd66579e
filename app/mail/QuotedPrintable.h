#pragma once
// Quoted-printable of RFC 2045 6.7 for text parts: 8-bit text (UTF-8) goes
// through any mail server intact, and lines longer than the line length are
// cut by soft breaks ("=" at the end of the line) that readers join again,
// so no line of the text is re-wrapped.
//
// Line breaks are CR LF or a bare LF (both written CR LF, the canonical form
// of text); a lone CR is kept as "=0D". Blanks and tabs at the end of a line
// are escaped, so no server can strip them.

#include <string>
#include <string_view>

namespace mail {

// lineLength: the longest encoded line, soft-break "=" included (76).
std::string EncodeQuotedPrintable(std::string_view text, size_t lineLength = 76);

} // namespace mail
