// Fuzz entry for the script reader and the text expansion. The input is a
// script: every line is read, trimmed, split into command and arguments and
// fields, and its arguments are expanded with a lookup whose values hold
// references again (names that refer to themselves). Checked: the
// reader ends and only moves forward, expansion ends within its limits and
// leaves no "#" behind.

#include "taskplay/ScriptLine.h"
#include "taskplay/ScriptSource.h"
#include "taskplay/TextExpansion.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "script fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

// Values that keep the expansion busy: a name that refers to itself (the
// substitution limit ends it), an empty name to nothing, others to a fixed
// text with a character code. (A value that doubles itself makes every
// input cost up to the length limit times the substitution limit, about a
// second here: fuzzing slowed to 11 inputs a second with it.)
std::string Lookup(std::string_view name) {
    if (name.empty())
        return {};
    if (name.front() == 'R')
        return "x<" + std::string(name) + ">";
    if (name.size() > 64)
        return std::string(name.substr(0, 64));
    return "[" + std::string(name) + "#65]";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto source = taskplay::ScriptSource::FromText(text);
    std::string line;
    size_t lines = 0;
    size_t previous = source.Position();
    while (source.ReadLine(line)) {
        Require(source.Position() > previous || source.Position() == size, "the reader moves on");
        Require(++lines <= size, "the reader ends");
        previous = source.Position();
        const std::string_view trimmed = taskplay::TrimScriptLine(line);
        const auto parts = taskplay::ScriptLine::Split(trimmed);
        const auto fields = taskplay::SplitFields(parts.arguments, ';');
        (void)taskplay::FieldAt(fields, 3);
        const std::string expanded = taskplay::ExpandScriptText(parts.arguments, Lookup);
        Require(expanded.find('#') == std::string::npos, "character codes leave no #");
        Require(expanded.size() <= 2 * taskplay::kMaxExpandedLength + 64 * 1024,
                "expansion stays within its limit");
    }
    Require(line.empty(), "the end leaves the line empty");
    return 0;
}
