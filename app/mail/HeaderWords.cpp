#include "app/mail/HeaderWords.h"

#include "app/mail/CBase64.h"
#include "app/mail/TextUnits.h"

#include <algorithm>

namespace mail {

namespace {

constexpr size_t kLineLimit = 76;
constexpr size_t kWordLimit = 75;
constexpr std::string_view kFold = "\r\n ";
constexpr size_t kWordFrame = 12; // "=?UTF-8?Q?" and "?="

// The Q encoding's characters that stand for themselves in every header,
// phrases (display names) included.
bool IsQLiteral(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '!' ||
           c == '*' || c == '+' || c == '-' || c == '/';
}

size_t QLength(std::string_view bytes) {
    size_t length = 0;
    for (unsigned char c : bytes)
        length += IsQLiteral(c) || c == ' ' ? 1 : 3;
    return length;
}

size_t BLength(std::string_view bytes) {
    return (bytes.size() + 2) / 3 * 4;
}

void AppendWord(std::string_view bytes, bool q, std::string& out) {
    out.append(q ? "=?UTF-8?Q?" : "=?UTF-8?B?");
    if (q) {
        for (unsigned char c : bytes) {
            if (IsQLiteral(c))
                out.push_back(static_cast<char>(c));
            else if (c == ' ')
                out.push_back('_');
            else
                AppendEscapedByte('=', c, out);
        }
    } else {
        CBase64::AppendEncoded(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                               out);
    }
    out.append("?=");
}

// Room for encoded text in a word that starts at column.
size_t RoomAt(size_t column) {
    const size_t free = std::min(kWordLimit, kLineLimit - std::min(column, kLineLimit));
    return free > kWordFrame ? free - kWordFrame : 0;
}

// True while the line holds nothing but its field name ("Subject: "): a
// fold there would leave a line without a value.
bool AtFieldStart(std::string_view line) {
    const size_t colon = line.find(':');
    return colon != line.npos && line.find('\n') == line.npos &&
           line.find_first_not_of(" \t", colon + 1) == line.npos;
}

} // namespace

bool IsPlainHeaderText(std::string_view text) {
    for (unsigned char c : text)
        if ((c < 32 || c > 126) && c != '\t')
            return false;
    return text.find("=?") == text.npos;
}

size_t HeaderColumn(std::string_view line) {
    const size_t lineFeed = line.rfind('\n');
    return lineFeed == line.npos ? line.size() : line.size() - lineFeed - 1;
}

void AppendHeaderText(std::string& line, std::string_view text) {
    if (IsPlainHeaderText(text))
        line.append(text);
    else
        AppendEncodedWords(line, text);
}

void AppendEncodedWords(std::string& line, std::string_view text, bool apart) {
    const bool q = QLength(text) <= BLength(text);
    const auto length = [q](std::string_view bytes) { return q ? QLength(bytes) : BLength(bytes); };
    size_t column = HeaderColumn(line);
    const auto fold = [&] {
        line.append(kFold);
        column = kFold.size() - 2;
    };
    if (text.empty())
        return;
    // A text that fits one word on a fresh line is not split to fill this
    // one; a fold also sets the words apart.
    const bool blank = apart && !line.empty() && line.back() != ' ' && line.back() != '\t';
    const size_t room = RoomAt(column + blank);
    const size_t whole = length(text);
    if (whole > room && !AtFieldStart(line) &&
        (whole <= RoomAt(1) || length(text.substr(0, Utf8SequenceLength(text, 0))) > room)) {
        fold();
    } else if (blank) {
        line.push_back(' ');
        ++column;
    }

    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size()) {
            const size_t next = end + Utf8SequenceLength(text, end);
            if (length(text.substr(start, next - start)) > RoomAt(column))
                break;
            end = next;
        }
        if (end == start) { // not one character fits the rest of this line
            fold();
            continue;
        }
        const size_t before = line.size();
        AppendWord(text.substr(start, end - start), q, line);
        column += line.size() - before;
        start = end;
        if (start < text.size())
            fold();
    }
}

} // namespace mail
