#pragma once
// A VAR line: name=TYPE,FUNCTION;a1;a2;a3,MODIFIER;suffix;base.
// The expression is the text after the first "=" up to a second "="; it is
// split at "," into the type, the function call and the modifier; the call
// and the modifier are split at ";". Nothing here is expanded yet.
//
// After the function gives a value, a non-empty value gets the modifier:
//   first field "PATH": a trailing "/" is added; the suffix is appended;
//     every "/.." step is resolved (it and the folder before it go), the
//     value ends with "/", and a value that is not absolute gets the
//     expanded base in front when a base is given;
//   any other first field: only the suffix is appended.
// Then the type: "FILE" keeps the value only when it names an existing
// file; "DIR" gives a non-empty value a trailing "/"; "PINT" reads the first
// four bytes as a little-endian signed 32-bit integer (missing bytes are
// zero) and writes it in decimal; any other type changes nothing.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace taskplay {

struct VarStatement {
    std::string_view name;
    std::string type;     // upper case
    std::string function; // upper case
    std::vector<std::string_view> arguments;
    std::vector<std::string_view> modifier;

    static VarStatement Parse(std::string_view arguments);
    std::string_view Argument(size_t index) const;
};

using Expander = std::function<std::string(std::string_view)>;

std::string ApplyModifier(std::string value, const std::vector<std::string_view>& modifier,
                          const Expander& expand);
std::string ApplyValueType(std::string value, std::string_view type,
                           const std::function<bool(const std::string&)>& isExistingFile);

// "/.." steps resolved, leaving the rest of the path as written.
std::string ResolveParentSteps(std::string_view path);
std::string WithTrailingSlash(std::string text);
std::string PintValue(std::string_view value);

} // namespace taskplay
