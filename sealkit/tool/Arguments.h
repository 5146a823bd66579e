#pragma once
// The tool's command line: a command, options "--name value" or "--flag",
// and positional operands, in any order.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace sealkit::tool {

struct Arguments {
    std::string command;
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
    std::vector<std::string> operands;

    std::optional<std::string> option(const std::string& name) const {
        auto it = options.find(name);
        if (it == options.end())
            return std::nullopt;
        return it->second;
    }
    bool flag(const std::string& name) const { return flags.count(name) != 0; }
};

// flagNames: options without a value; valueNames: options with one. Any
// other option is refused. Returns an error text, or "".
std::string ParseArguments(int argc, char** argv, const std::set<std::string>& flagNames,
                           const std::set<std::string>& valueNames, Arguments& out);

} // namespace sealkit::tool
