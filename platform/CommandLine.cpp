/*
 * Splits a command-line text into arguments and quotes arguments back into text. SplitCommandLine
 * skips blanks, then builds one argument at a time while tracking a quoted state and counting runs
 * of backslashes. QuoteArgument writes only the quoting that this parsing needs, and
 * JoinCommandLine joins the quoted arguments with single spaces.
 */
#include "platform/CommandLine.h"

namespace platform {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    size_t i = 0;
    while (true) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i == text.size())
            return arguments;

        std::string argument;
        bool quoted = false;
        while (i < text.size() && (quoted || !IsBlank(text[i]))) {
            if (text[i] == '\\') {
                size_t backslashes = 0;
                while (i < text.size() && text[i] == '\\') {
                    ++backslashes;
                    ++i;
                }
                // For example, three backslashes and a quote give one backslash and a literal
                // quote, while two backslashes and a quote give one backslash and leave the quote
                // to toggle the quoted state.
                if (i < text.size() && text[i] == '"') {
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument.push_back('"');
                        ++i;
                    }
                    // An even count leaves the quote for the next round.
                } else {
                    argument.append(backslashes, '\\');
                }
            } else if (text[i] == '"') {
                quoted = !quoted;
                ++i;
            } else {
                argument.push_back(text[i++]);
            }
        }
        // The argument is stored even when it is empty, so the text "" gives one empty argument.
        arguments.push_back(std::move(argument));
    }
}

std::string QuoteArgument(std::string_view argument) {
    // An empty argument must be quoted, or it would disappear when the text is split.
    bool needsQuotes = argument.empty();
    for (char c : argument)
        if (IsBlank(c) || c == '"')
            needsQuotes = true;
    if (!needsQuotes)
        return std::string(argument); // backslashes not before a quote are literal

    std::string out;
    out.push_back('"');
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // Double the backslashes in front of a quote and escape the quote.
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out.push_back(c);
    }
    // Backslashes before the closing quote must be doubled too.
    out.append(backslashes * 2, '\\');
    out.push_back('"');
    return out;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
    std::string out;
    for (const auto& argument : arguments) {
        if (!out.empty())
            out.push_back(' ');
        out += QuoteArgument(argument);
    }
    return out;
}

} // namespace platform
