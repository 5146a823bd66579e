#pragma once
// The text of an INI file, parsed for the private-profile functions and
// edited so that every byte that an edit does not touch stays as it was.
//
// Reading rules:
// - A UTF-8 byte order mark at the start is skipped (and kept).
// - Lines end at "\n"; a "\r" before it (or ending the file) belongs to the
//   line ending, which is kept. Blanks (space, tab) around every name and
//   value are trimmed.
// - "[name]" starts a section (the name runs to the last "]"); a "[" line
//   without "]" is an ordinary line. Lines before the first section belong
//   to no section and are never read.
// - A line whose first non-blank character is ";" is a comment.
// - "key=value" splits at the first "="; a line without "=" is a key with no
//   value: it is listed as an entry of its section but reads as missing.
// - Names match without regard to case (ASCII); the first matching section,
//   and in it the first matching key, is the one read and written.
//
// Edits rewrite only the lines they concern, in the file's own line ending
// ("\r\n" when its first line uses it, else "\n").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PrivateProfileText {
public:
    struct Entry {
        std::string key;
        std::optional<std::string> value; // trimmed, quotes kept; none without "="
    };

    explicit PrivateProfileText(std::string bytes = {});

    // The value of the key as written (trimmed), or none.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    // The entries of the section in file order (no comments, no blank lines).
    std::vector<Entry> Entries(std::string_view section) const;
    // The names of all sections in file order (empty names left out).
    std::vector<std::string> SectionNames() const;

    // Each returns true when the text changed.
    bool Set(std::string_view section, std::string_view key, std::string_view value);
    bool EraseKey(std::string_view section, std::string_view key);
    bool EraseSection(std::string_view section);

    std::string Bytes() const;

private:
    enum class Kind { Blank, Comment, Header, Key, Other };
    struct Line {
        std::string text;   // without its ending
        std::string ending; // "\r\n", "\n" or "" (last line)
        Kind kind = Kind::Blank;
        std::string name;                 // section or key name, trimmed
        std::optional<std::string> value; // key lines with "="
    };
    struct Range {
        size_t header; // index of the "[name]" line
        size_t end;    // one past the section's last line
    };

    static Line Parse(std::string text, std::string ending);
    std::optional<Range> FindSection(std::string_view section) const;
    std::optional<size_t> FindKey(const Range& range, std::string_view key) const;
    void Terminate(size_t index); // gives a last line without ending one

    std::vector<Line> m_lines;
    std::string m_newline = "\n";
    std::string m_byteOrderMark; // kept in front of the first line
};

} // namespace platform
