/*
 * Parses the arguments of a VAR line and holds the steps a function's value goes through
 * afterwards: the modifier, then the type. Parse returns the name, arguments and modifier fields
 * as views into the text it was given, so a statement is only usable while that text lives. The
 * value steps are plain string functions, and the caller supplies the expander and the file check.
 */
#include "taskplay/VarStatement.h"

#include "taskplay/ScriptLine.h"

#include <cstdint>
#include <cstring>

namespace taskplay {

namespace {

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

} // namespace

VarStatement VarStatement::Parse(std::string_view arguments) {
    VarStatement statement;
    size_t equals = arguments.find('=');
    statement.name = arguments.substr(0, equals);
    std::string_view expression;
    if (equals != std::string_view::npos) {
        expression = arguments.substr(equals + 1);
        // A second "=" ends the expression, so for "N=,ASSIGN;a=b" the expression is ",ASSIGN;a".
        expression = expression.substr(0, expression.find('='));
    }
    auto parts = SplitFields(expression, ',');
    statement.type = UpperAscii(FieldAt(parts, 0));
    auto call = SplitFields(FieldAt(parts, 1), ';');
    // The first ";" field of the call is the function and the rest are its arguments: ",ASSIGN;0"
    // gives ASSIGN with the arguments {"0"}.
    statement.function = UpperAscii(call.front());
    statement.arguments.assign(call.begin() + 1, call.end());
    // A third comma part is the modifier, and any comma parts after it are dropped.
    if (parts.size() > 2)
        statement.modifier = SplitFields(parts[2], ';');
    return statement;
}

std::string_view VarStatement::Argument(size_t index) const {
    return FieldAt(arguments, index);
}

std::string WithTrailingSlash(std::string text) {
    if (!text.empty() && text.back() != '/')
        text.push_back('/');
    return text;
}

std::string ResolveParentSteps(std::string_view path) {
    bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> kept;
    for (std::string_view segment : SplitFields(absolute ? path.substr(1) : path, '/')) {
        // ".." is a "/.." step only when a "/" stands before it, that is
        // when it is not the first segment of a relative path.
        bool step = segment == ".." && (absolute || !kept.empty());
        if (step) {
            // A ".." step removes the segment before it unless that one is a kept "..":
            // "/A/B/../C" keeps A and C, giving "/A/C".
            if (!kept.empty() && kept.back() != "..") {
                kept.pop_back();
                continue;
            }
            // At the root of an absolute path a ".." is dropped. In a relative path a leading ".."
            // is kept, so "a/../../b" gives "../b".
            if (absolute && kept.empty())
                continue;
        }
        kept.push_back(segment);
    }
    std::string resolved = absolute ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i)
            resolved.push_back('/');
        resolved.append(kept[i]);
    }
    return resolved;
}

std::string ApplyModifier(std::string value, const std::vector<std::string_view>& modifier,
                          const Expander& expand) {
    if (value.empty() || modifier.empty())
        return value;
    bool path = modifier[0] == "PATH";
    // The slash goes in before the suffix, so "/A/B" with the suffix "../C" becomes "/A/B/../C"
    // and then "/A/C/".
    if (path)
        value = WithTrailingSlash(std::move(value));
    value.append(FieldAt(modifier, 1));
    if (path) {
        value = WithTrailingSlash(ResolveParentSteps(value));
        std::string_view base = FieldAt(modifier, 2);
        if (!base.empty() && (value.empty() || value.front() != '/'))
            value = expand(base) + value;
    }
    return value;
}

std::string PintValue(std::string_view value) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    // Missing bytes stay zero: "AB" gives 0x41 | 0x42 << 8 = 16961.
    std::memcpy(bytes, value.data(), std::min<size_t>(4, value.size()));
    uint32_t word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                    uint32_t(bytes[3]) << 24;
    return std::to_string(static_cast<int32_t>(word));
}

std::string ApplyValueType(std::string value, std::string_view type,
                           const std::function<bool(const std::string&)>& isExistingFile) {
    if (type == "FILE")
        return !value.empty() && isExistingFile(value) ? value : std::string();
    if (type == "DIR")
        return WithTrailingSlash(std::move(value));
    if (type == "PINT")
        return PintValue(value);
    return value;
}

} // namespace taskplay
