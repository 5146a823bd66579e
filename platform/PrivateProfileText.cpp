/*
 * Keeps a profile file as a list of lines, each with its exact text and line ending plus what
 * Parse read from it (kind, name, value), so Bytes can give back every untouched byte. The
 * constructor splits the bytes and remembers the byte order mark and the first line's ending,
 * which new lines reuse. FindSection and FindKey do the case-insensitive, space-trimmed lookups
 * that reads and edits build on. Set, EraseKey and EraseSection edit the list and report whether
 * anything changed. Only the first matching section and key are ever found.
 */
#include "platform/PrivateProfileText.h"

#include "platform/Text.h"

namespace platform {

namespace {

// Only spaces and tabs count; line endings have already been split off by the constructor.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

PrivateProfileText::PrivateProfileText(std::string bytes) {
    // Files saved by some editors open with a UTF-8 byte order mark; it is
    // kept but not read as part of the first line.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    size_t start = 0;
    if (std::string_view(bytes).substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        m_byteOrderMark = kByteOrderMark;
        start = kByteOrderMark.size();
    }
    bool first = true;
    while (start < bytes.size()) {
        // "a\r\nb\n" gives the line "a" with ending "\r\n" and the line "b" with ending "\n";
        // "\r\n" becomes m_newline.
        const size_t newline = bytes.find('\n', start);
        std::string text, ending;
        if (newline == std::string::npos) {
            // The last line: a "\r" that ends the file ends the line too, so
            // the line reads as it will once an edit completes its ending.
            text = bytes.substr(start);
            if (!text.empty() && text.back() == '\r') {
                text.pop_back();
                ending = "\r";
            }
            start = bytes.size();
        } else {
            size_t textEnd = newline;
            // The start test keeps the look inside this line: on an empty line, textEnd - 1 is the
            // previous line's newline.
            if (textEnd > start && bytes[textEnd - 1] == '\r')
                --textEnd;
            text = bytes.substr(start, textEnd - start);
            ending = bytes.substr(textEnd, newline + 1 - textEnd);
            start = newline + 1;
            // Only the first line that has a newline sets m_newline; a file of one unterminated
            // line leaves it as it was.
            if (first)
                m_newline = ending;
            first = false;
        }
        m_lines.push_back(Parse(std::move(text), std::move(ending)));
    }
}

PrivateProfileText::Line PrivateProfileText::Parse(std::string text, std::string ending) {
    Line line;
    const std::string_view trimmed = TrimSpaces(text);
    if (trimmed.empty()) {
        line.kind = Kind::Blank;
    } else if (trimmed.front() == ';') {
        line.kind = Kind::Comment;
    } else if (trimmed.front() == '[' && trimmed.rfind(']') != std::string_view::npos) {
        line.kind = Kind::Header;
        const size_t close = trimmed.rfind(']');
        line.name = std::string(TrimSpaces(trimmed.substr(1, close - 1)));
    } else {
        line.kind = Kind::Key;
        // The first "=" splits, so "a=b=c" has the name "a" and the value "b=c"; without one the
        // value stays absent.
        const size_t equals = trimmed.find('=');
        if (equals == std::string_view::npos) {
            line.name = std::string(trimmed);
        } else {
            line.name = std::string(TrimSpaces(trimmed.substr(0, equals)));
            line.value = std::string(TrimSpaces(trimmed.substr(equals + 1)));
        }
    }
    line.text = std::move(text);
    line.ending = std::move(ending);
    return line;
}

std::optional<PrivateProfileText::Range>
PrivateProfileText::FindSection(std::string_view section) const {
    // Trimming lets " Main " find [main].
    section = TrimSpaces(section);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Kind::Header || !EqualsIgnoreCase(m_lines[i].name, section))
            continue;
        size_t end = i + 1;
        // The range runs up to the next header, so it takes in the comments and blank lines before
        // it.
        while (end < m_lines.size() && m_lines[end].kind != Kind::Header)
            ++end;
        return Range{i, end};
    }
    return std::nullopt;
}

std::optional<size_t> PrivateProfileText::FindKey(const Range& range, std::string_view key) const {
    key = TrimSpaces(key);
    for (size_t i = range.header + 1; i < range.end; ++i)
        if (m_lines[i].kind == Kind::Key && EqualsIgnoreCase(m_lines[i].name, key))
            return i;
    return std::nullopt;
}

std::optional<std::string> PrivateProfileText::Value(std::string_view section,
                                                     std::string_view key) const {
    const auto range = FindSection(section);
    if (!range)
        return std::nullopt;
    const auto index = FindKey(*range, key);
    if (!index)
        return std::nullopt;
    return m_lines[*index].value;
}

std::vector<PrivateProfileText::Entry> PrivateProfileText::Entries(std::string_view section) const {
    std::vector<Entry> entries;
    const auto range = FindSection(section);
    if (!range)
        return entries;
    for (size_t i = range->header + 1; i < range->end; ++i)
        if (m_lines[i].kind == Kind::Key)
            entries.push_back(Entry{m_lines[i].name, m_lines[i].value});
    return entries;
}

std::vector<std::string> PrivateProfileText::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : m_lines)
        if (line.kind == Kind::Header && !line.name.empty())
            names.push_back(line.name);
    return names;
}

// Before a line is added after index, that line gets a full ending: none becomes m_newline, and a
// lone "\r" left at the end of the file becomes "\r\n".
void PrivateProfileText::Terminate(size_t index) {
    if (index >= m_lines.size())
        return;
    std::string& ending = m_lines[index].ending;
    if (ending.empty())
        ending = m_newline;
    else if (ending == "\r")
        ending = "\r\n";
}

bool PrivateProfileText::Set(std::string_view section, std::string_view key,
                             std::string_view value) {
    section = TrimSpaces(section);
    key = TrimSpaces(key);
    const auto range = FindSection(section);
    if (!range) {
        // A new section at the end, after one blank line.
        if (!m_lines.empty()) {
            Terminate(m_lines.size() - 1);
            // A file ending in "a=1" with no newline gets "\n", then a blank line, "[s]" and
            // "k=v".
            if (m_lines.back().kind != Kind::Blank)
                m_lines.push_back(Parse({}, m_newline));
        }
        m_lines.push_back(Parse("[" + std::string(section) + "]", m_newline));
        m_lines.push_back(Parse(std::string(key) + "=" + std::string(value), m_newline));
        return true;
    }
    if (const auto index = FindKey(*range, key)) {
        Line& line = m_lines[*index];
        // Returns false only when the stored value already equals the new one, so a private
        // rewrite is the only write of an unchanged file.
        if (line.value && *line.value == value && TrimSpaces(value) == value)
            return false;
        // The line is rebuilt from the stored name, so spaces around "=" are dropped, and it keeps
        // its old ending.
        line = Parse(line.name + "=" + std::string(value), line.ending);
        return true;
    }
    // A new key after the section's last non-blank line, so that the blank
    // lines that part it from the next section stay where they are.
    size_t at = range->end;
    // For "[s]", "a=1", a blank line and "[t]", end is 3 and at backs up to 2, so "a=1" is
    // terminated and the key goes before the blank.
    while (at > range->header + 1 && m_lines[at - 1].kind == Kind::Blank)
        --at;
    // at - 1 is never before the header, so a section of only blank lines gets the key right after
    // its header.
    Terminate(at - 1);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at),
                   Parse(std::string(key) + "=" + std::string(value), m_newline));
    return true;
}

bool PrivateProfileText::EraseKey(std::string_view section, std::string_view key) {
    const auto range = FindSection(section);
    if (!range)
        return false;
    const auto index = FindKey(*range, key);
    if (!index)
        return false;
    // Only the key line goes; comments next to it stay.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*index));
    return true;
}

bool PrivateProfileText::EraseSection(std::string_view section) {
    const auto range = FindSection(section);
    if (!range)
        return false;
    // Removes the header through the line before the next header, so the section's comments and
    // trailing blank lines go as well.
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(range->header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(range->end));
    return true;
}

std::string PrivateProfileText::Bytes() const {
    // The byte order mark comes first again, so a file that had one keeps it.
    std::string out = m_byteOrderMark;
    for (const Line& line : m_lines) {
        out += line.text;
        out += line.ending;
    }
    return out;
}

} // namespace platform
