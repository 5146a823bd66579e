#include "app/mail/MailboxHeader.h"

#include "app/mail/HeaderWords.h"

namespace mail {

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == text.npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// RFC 5322 atext, with "." and blanks, which names of several words and
// initials use.
bool IsPhraseCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-/=?^_`{|}~. \t").find(c) != std::string_view::npos;
}

// The inside of a quoted string: no bare quote, every backslash escaping
// the character after it.
bool IsQuotedContent(std::string_view inner) {
    for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '"')
            return false;
        if (inner[i] == '\\' && ++i == inner.size())
            return false;
    }
    return true;
}

bool IsQuoted(std::string_view name) {
    return name.size() >= 2 && name.front() == '"' && name.back() == '"';
}

bool ReadsRight(std::string_view name) {
    if (IsQuoted(name))
        return IsQuotedContent(name.substr(1, name.size() - 2));
    for (char c : name)
        if (!IsPhraseCharacter(c))
            return false;
    return true;
}

// The name a reader should see: the inside of the quotes, unescaped when
// the escapes are sound (callers put names in quotes as they are).
std::string DisplayName(std::string_view name) {
    if (!IsQuoted(name))
        return std::string(name);
    const std::string_view inner = name.substr(1, name.size() - 2);
    if (!IsQuotedContent(inner))
        return std::string(inner);
    std::string out;
    for (size_t i = 0; i < inner.size(); ++i)
        out.push_back(inner[i] == '\\' ? inner[++i] : inner[i]);
    return out;
}

// A line that holds encoded-words keeps within 76 characters: what
// follows them starts a continuation line when it would pass that.
void FoldForEncodedWords(std::string& line, size_t length) {
    const size_t column = HeaderColumn(line);
    if (column + length > 76 && line.find("?=", line.size() - column) != line.npos)
        line.append("\r\n ");
}

} // namespace

void AppendMailbox(std::string& line, std::string_view name, std::string_view rest) {
    const std::string_view trimmed = Trimmed(name);
    if (trimmed.empty() || (IsPlainHeaderText(name) && ReadsRight(trimmed))) {
        FoldForEncodedWords(line, name.size() + rest.size());
        line.append(name);
        line.append(rest);
        return;
    }
    const std::string display = DisplayName(trimmed);
    if (IsPlainHeaderText(display)) {
        FoldForEncodedWords(line, display.size() + 2 + rest.size());
        line.push_back('"');
        for (char c : display) {
            if (c == '"' || c == '\\')
                line.push_back('\\');
            line.push_back(c);
        }
        line.push_back('"');
        line.append(rest);
        return;
    }
    // Encoded-words stand apart from what comes before and after them.
    AppendEncodedWords(line, display, true);
    line.append(HeaderColumn(line) + 1 + rest.size() > 76 ? "\r\n " : " ");
    line.append(rest);
}

void AppendMailboxText(std::string& line, std::string_view text) {
    const size_t open = text.find('<');
    if (open == text.npos || text.find('>', open) == text.npos) {
        line.append(text);
        return;
    }
    AppendMailbox(line, text.substr(0, open), text.substr(open));
}

} // namespace mail
