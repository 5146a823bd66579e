/*
 * Encodes text as quoted-printable one byte at a time. Each byte becomes a token: either the byte
 * itself or "=XX". A running column decides whether a soft break "=" CR LF must go before the
 * token. LineBreakAt tells a real line break, which resets the column, from a lone CR, which is
 * escaped like any other byte outside printable ASCII.
 */
#include "app/mail/QuotedPrintable.h"

#include "app/mail/TextUnits.h"

namespace mail {

namespace {

bool LineBreakAt(std::string_view text, size_t pos) {
    return text[pos] == '\n' ||
           (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n');
}

} // namespace

std::string EncodeQuotedPrintable(std::string_view text, size_t lineLength) {
    std::string out;
    out.reserve(text.size() + text.size() / 8 + 16);
    size_t column = 0;
    std::string token;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        if (LineBreakAt(text, pos)) {
            pos += text[pos] == '\r';
            out.append("\r\n");
            column = 0;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        const bool lineEnds = pos + 1 == text.size() || LineBreakAt(text, pos + 1);
        token.clear();
        if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds))
            token.push_back(static_cast<char>(c));
        else
            AppendEscapedByte('=', c, token);
        // The last token of a line may take the place of the soft break.
        const size_t room = lineEnds ? lineLength : lineLength - 1;
        // With lineLength 76 and column 73, a three-character "=C3" gives 76: mid-line that
        // exceeds 75 and breaks first, but at a line's end it fits exactly. A token at column 0
        // never gets a break before it.
        if (column > 0 && column + token.size() > room) {
            out.append("=\r\n");
            column = 0;
        }
        out.append(token);
        column += token.size();
    }
    return out;
}

} // namespace mail
