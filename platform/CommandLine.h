#pragma once
// Command-line texts and argument vectors.
//
// Programs are always started from an argument vector, never through a
// shell. Where a caller has a command line as one text (a tool command
// from a settings file, "program /lng=es"), SplitCommandLine turns it into
// the vector with these rules, close to those of Windows programs:
//
//   - blanks (space, tab) outside double quotes separate arguments; runs of
//     blanks count as one; blanks at the ends are ignored;
//   - a double quote starts or ends a quoted stretch and is itself dropped;
//     inside a quoted stretch blanks belong to the argument, so "a b" and
//     a" "b are both the single argument [a b], and "" is an empty argument;
//   - backslashes: 2n backslashes before a double quote give n backslashes
//     and the quote acts as above; 2n+1 backslashes before a double quote
//     give n backslashes and a literal quote; backslashes anywhere else are
//     literal (so /a\b stays /a\b);
//   - nothing else is special: ; | & $ ` < > * ? ( ) ' and newlines are
//     ordinary characters, no variable is expanded and no file name is
//     globbed.
//
// QuoteArgument writes one argument so that SplitCommandLine gives it back
// unchanged; JoinCommandLine does that for a whole vector.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string> SplitCommandLine(std::string_view commandLine);
std::string QuoteArgument(std::string_view argument);
std::string JoinCommandLine(const std::vector<std::string>& arguments);

} // namespace platform
