/*
 * Parses a properties text in two stages: LineReader turns the Latin-1 bytes, widened to UTF-16,
 * into logical lines, and Parse splits each line into key and value, undoes the escapes and stores
 * both as UTF-8 in a sorted map. insert_or_assign lets a later duplicate replace an earlier one.
 * Load reduces any read or parse failure to an empty set, so every lookup then falls back to its
 * default.
 */
#include "platform/JavaProperties.h"

#include "platform/AtomicFile.h"
#include "platform/Text.h"

namespace platform {

namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\f';
}

// One logical line at a time, as Properties.LineReader gives them: comment
// and blank lines skipped, continuations joined, the line end dropped. The
// steps follow Java's reader one for one, odd corners included (a '#' that
// starts a continuation of an empty line begins a comment).
class LineReader {
public:
    explicit LineReader(std::u16string_view text) : m_text(text) {}

    // skipBlanks drops leading blanks, appendedLineBegin marks the start of a continuation where a
    // line end is not skipped, and precedingBackslash tracks whether the backslashes so far are
    // odd in number.
    bool Next(std::u16string& line) {
        line.clear();
        bool skipBlanks = true;
        bool appendedLineBegin = false;
        bool precedingBackslash = false;
        while (true) {
            if (m_at >= m_text.size()) {
                // At end of text a trailing unpaired backslash is dropped, as at any line end.
                if (line.empty())
                    return false;
                if (precedingBackslash)
                    line.pop_back();
                return true;
            }
            const char16_t c = m_text[m_at++];
            if (skipBlanks) {
                if (IsBlank(c))
                    continue;
                if (!appendedLineBegin && (c == u'\r' || c == u'\n'))
                    continue;
                skipBlanks = false;
                appendedLineBegin = false;
            }
            // '#' or '!' starts a comment only while the line is still empty; after "a=1\" a '#'
            // on the next line belongs to the value.
            if (line.empty() && (c == u'#' || c == u'!')) {
                while (m_at < m_text.size() && m_text[m_at] != u'\r' && m_text[m_at] != u'\n')
                    ++m_at;
                if (m_at >= m_text.size())
                    return false;
                ++m_at;
                skipBlanks = true;
                continue;
            }
            if (c != u'\n' && c != u'\r') {
                line += c;
                // Toggles so a pair cancels: a line ending in two backslashes does not continue,
                // one ending in three does.
                precedingBackslash = c == u'\\' ? !precedingBackslash : false;
                continue;
            }
            // Reached when a continuation emptied the line (a line holding just a backslash); the
            // empty line is skipped and reading goes on.
            if (line.empty()) {
                skipBlanks = true;
                continue;
            }
            if (m_at >= m_text.size()) {
                if (precedingBackslash)
                    line.pop_back();
                return true;
            }
            if (!precedingBackslash)
                return true;
            // The backslash before the line end is not part of the line; the
            // next line's leading blanks (and the LF of a CR LF) are skipped.
            line.pop_back();
            skipBlanks = true;
            appendedLineBegin = true;
            precedingBackslash = false;
            if (c == u'\r' && m_text[m_at] == u'\n')
                ++m_at;
        }
    }

private:
    std::u16string_view m_text;
    std::size_t m_at = 0;
};

int HexValue(char16_t c) {
    // Characters above 0x7F are never hex digits; without this guard U+0131 would cast to the char
    // '1'.
    return c < 0x80 ? HexDigitValue(static_cast<char>(c)) : -1;
}

// Undoes the escapes of a key or value; false for a malformed \u escape.
bool Unescape(std::u16string_view text, std::u16string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        c = text[++i];
        switch (c) {
        case u't':
            out += u'\t';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'f':
            out += u'\f';
            break;
        case u'u': {
            // With i at the 'u', four more characters are needed, so i + 4 must still be a valid
            // index.
            if (i + 4 >= text.size())
                return false;
            int value = 0;
            for (std::size_t k = 1; k <= 4; ++k) {
                const int digit = HexValue(text[i + k]);
                if (digit < 0)
                    return false;
                value = value * 16 + digit;
            }
            out += static_cast<char16_t>(value);
            i += 4;
            break;
        }
        default:
            out += c;
            break;
        }
    }
    return true;
}

} // namespace

std::optional<JavaProperties> JavaProperties::Parse(std::string_view bytes) {
    const std::u16string text = Latin1ToUtf16(bytes);
    LineReader reader(text);
    JavaProperties properties;
    std::u16string line, key, value;
    while (reader.Next(line)) {
        std::size_t keyEnd = 0;
        bool backslash = false;
        std::size_t valueStart = line.size();
        bool hasSeparator = false;
        // The key ends at the first unescaped '=', ':' or blank; with none, the whole line is the
        // key and the value is empty.
        for (; keyEnd < line.size(); ++keyEnd) {
            const char16_t c = line[keyEnd];
            if ((c == u'=' || c == u':') && !backslash) {
                valueStart = keyEnd + 1;
                hasSeparator = true;
                break;
            }
            if (IsBlank(c) && !backslash) {
                valueStart = keyEnd + 1;
                break;
            }
            backslash = c == u'\\' ? !backslash : false;
        }
        // Skips blanks, then one '=' or ':' only if the key did not already end at one, then
        // blanks: "a = b" and "a b" both give a to b, while "a==b" gives the value "=b".
        while (valueStart < line.size()) {
            const char16_t c = line[valueStart];
            if (!IsBlank(c)) {
                if (!hasSeparator && (c == u'=' || c == u':'))
                    hasSeparator = true;
                else
                    break;
            }
            ++valueStart;
        }
        // Escapes are undone only after the split, so "a\=b=c" has key "a=b" and value "c".
        if (!Unescape(std::u16string_view(line).substr(0, keyEnd), key) ||
            !Unescape(std::u16string_view(line).substr(std::min(valueStart, line.size())), value))
            return std::nullopt;
        properties.m_entries.insert_or_assign(Utf16ToUtf8(key), Utf16ToUtf8(value));
    }
    return properties;
}

JavaProperties JavaProperties::Load(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes)
        return {};
    auto parsed = Parse(*bytes);
    // A file Java would refuse gives no entries, just as a missing one does.
    return parsed ? std::move(*parsed) : JavaProperties{};
}

std::optional<std::string> JavaProperties::Find(std::string_view key) const {
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second;
}

std::string JavaProperties::Get(std::string_view key, std::string_view defaultValue) const {
    auto found = m_entries.find(key);
    return found == m_entries.end() ? std::string(defaultValue) : found->second;
}

} // namespace platform
