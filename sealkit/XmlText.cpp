/*
 * Escapes UTF-16 text for the ISO-8859-1 summary one character at a time. Surrogate pairs are
 * first joined into one code point. Markup characters become named entities, and tab, newline,
 * carriage return and anything above 0xFF become decimal references. Latin-1 characters pass
 * through as single bytes, and characters XML cannot hold become '?'.
 */
#include "sealkit/XmlText.h"

#include <cstdio>

namespace sealkit {

namespace {

void AppendReference(std::string& out, unsigned long codePoint) {
    char buffer[16];
    // A newline gives "&#10;". The 16 bytes also hold the largest code point, 0x10FFFF, written as
    // "&#1114111;".
    std::snprintf(buffer, sizeof buffer, "&#%lu;", codePoint);
    out += buffer;
}

} // namespace

std::string XmlEscapeLatin1(std::u16string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        unsigned long c = value[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < value.size() && value[i + 1] >= 0xDC00 &&
            value[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as "&#128512;". A
            // surrogate without its partner is left as is and turns into '?' below.
            c = 0x10000 + ((c - 0xD800) << 10) + (value[i + 1] - 0xDC00);
            ++i;
        }
        switch (c) {
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        case '"':
            out += "&quot;";
            continue;
        case '\'':
            out += "&apos;";
            continue;
        case '\t':
        case '\n':
        case '\r':
            AppendReference(out, c);
            continue;
        default:
            break;
        }
        const bool unusable =
            c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF;
        if (unusable)
            out += '?';
        else if (c <= 0xFF)
            out += static_cast<char>(c);
        else
            AppendReference(out, c);
    }
    return out;
}

} // namespace sealkit
