// Fuzz entry for the command-line splitter. The input is split as a command
// line; it is also cut at NUL bytes into an argument vector. Checked: a
// vector joined and split again is the same vector (QuoteArgument's
// promise), and splitting is stable over its own joined result.

#include "platform/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "command line fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> split = platform::SplitCommandLine(text);
    Require(platform::SplitCommandLine(platform::JoinCommandLine(split)) == split,
            "a split line joins and splits to itself");

    std::vector<std::string> arguments;
    size_t start = 0;
    for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        arguments.push_back(text.substr(start, end - start));
    arguments.push_back(text.substr(start));
    Require(platform::SplitCommandLine(platform::JoinCommandLine(arguments)) == arguments,
            "a joined vector splits back unchanged");
    return 0;
}
