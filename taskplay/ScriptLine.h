#pragma once
// The parts of one script line, COMMAND|arguments|ignored: the command is
// the text before the first "|", the arguments the text up to the second
// "|". A line without "|" is a command without arguments.

#include <string>
#include <string_view>
#include <vector>

namespace taskplay {

struct ScriptLine {
    std::string_view command;
    std::string_view arguments;

    static ScriptLine Split(std::string_view line);
};

// Blanks and control characters off both ends.
std::string_view TrimScriptLine(std::string_view line);

// The fields of a text split at every `separator`; an empty text is one
// empty field.
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

// Field `index` (from 0) of SplitFields, or the empty text when missing.
std::string_view FieldAt(const std::vector<std::string_view>& fields, size_t index);

} // namespace taskplay
