#pragma once
// File-name masks as scripts write them: "*" matches any run of characters,
// "?" any one character, everything else itself without regard to ASCII
// case (the scripts come from a system whose file names ignore case).
// "*.*" matches every name, also names without a dot.

#include <string_view>

namespace taskplay {

bool MatchesFileMask(std::string_view name, std::string_view mask);

} // namespace taskplay
