/*
 * Splits and trims script lines as string views into the caller's text, so every result lives only
 * as long as that text.
 */
#include "taskplay/ScriptLine.h"

namespace taskplay {

ScriptLine ScriptLine::Split(std::string_view line) {
    // Takes the text before the first '|' and the text between the first and second; "A|b|c" gives
    // "A" and "b", and a line without '|' gives itself and an empty view.
    size_t bar = line.find('|');
    if (bar == std::string_view::npos)
        return {line, {}};
    std::string_view rest = line.substr(bar + 1);
    size_t second = rest.find('|');
    return {line.substr(0, bar), second == std::string_view::npos ? rest : rest.substr(0, second)};
}

std::string_view TrimScriptLine(std::string_view line) {
    // Every byte up to space, control bytes included, counts as blank; bytes from 0x80 up do not,
    // because of the unsigned cast.
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!line.empty() && blank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && blank(line.back()))
        line.remove_suffix(1);
    return line;
}

// n separators give n + 1 fields: "a,,b" gives "a", "" and "b", and empty text gives one empty
// field.
std::vector<std::string_view> SplitFields(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// An index past the end gives an empty view instead of failing.
std::string_view FieldAt(const std::vector<std::string_view>& fields, size_t index) {
    return index < fields.size() ? fields[index] : std::string_view();
}

} // namespace taskplay
