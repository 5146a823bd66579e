#pragma once
// The deployment settings file the engine and the C++ code share,
// <home>/jre/engine.properties, read exactly as the engine reads it:
// java.util.Properties.load(InputStream).
//
// - Bytes are ISO-8859-1; other characters are written as \uXXXX.
// - Lines end at LF, CR or CR LF. A line whose end is preceded by an odd
//   number of backslashes goes on in the next line, whose leading blanks
//   (space, tab, form feed) are skipped.
// - A line whose first non-blank is '#' or '!' is a comment; blank lines
//   count for nothing. A comment line never continues.
// - The key runs to the first unescaped '=', ':' or blank; blanks, then one
//   '=' or ':', then blanks separate it from the value, which keeps its
//   trailing blanks.
// - Escapes: \t \n \r \f, \uXXXX; a backslash before any other character
//   stands for that character. A malformed \u escape makes Java refuse the
//   whole file (the engine then uses its defaults), so Parse fails.
// - A key given twice takes its last value.
// Keys and values are handed out in UTF-8.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class JavaProperties {
public:
    // nullopt where Java's load throws (a malformed \u escape).
    static std::optional<JavaProperties> Parse(std::string_view bytes);
    // The file's properties; none when it is missing, unreadable or refused.
    static JavaProperties Load(const std::string& path);

    std::optional<std::string> Find(std::string_view key) const;
    std::string Get(std::string_view key, std::string_view defaultValue) const;
    const std::map<std::string, std::string, std::less<>>& entries() const { return m_entries; }

private:
    std::map<std::string, std::string, std::less<>> m_entries;
};

} // namespace platform
