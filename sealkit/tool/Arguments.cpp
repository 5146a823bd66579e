/*
 * Splits argv into one command, named options and operands in a single left-to-right pass,
 * stopping at the first option that is unknown or lacks its value.
 */
#include "sealkit/tool/Arguments.h"

namespace sealkit::tool {

std::string ParseArguments(int argc, char** argv, const std::set<std::string>& flagNames,
                           const std::set<std::string>& valueNames, Arguments& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        // "--" alone is too short to be an option and becomes the command or an operand.
        if (word.rfind("--", 0) == 0 && word.size() > 2) {
            const std::string name = word.substr(2);
            if (flagNames.count(name) != 0) {
                out.flags.insert(name);
                continue;
            }
            if (valueNames.count(name) == 0)
                return "unknown option --" + name;
            if (i + 1 >= argc)
                return "option --" + name + " needs a value";
            // A value option consumes the next word even if it starts with "--", and a repeated
            // option keeps its last value. For example, "sign --pfx a.p12 doc out" gives command
            // sign, pfx=a.p12 and operands doc and out.
            out.options[name] = argv[++i];
        } else if (out.command.empty()) {
            // Only the first non-option word becomes the command.
            out.command = word;
        } else {
            out.operands.push_back(word);
        }
    }
    return {};
}

} // namespace sealkit::tool
