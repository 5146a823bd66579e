#pragma once
// The application home: the folder of the running program file, below which
// every file of the system lies.
//
// The home is the program's path cut at its last separator, kept only when
// what remains still holds a separator: a program directly in "/" has no
// home (empty text). A process-wide override (set by a library whose host
// program lives elsewhere) replaces that rule while it is set and not empty.

#include "platform/Result.h"

#include <string>
#include <string_view>

namespace platform {

inline constexpr size_t kMaxHomeOverride = 254;

// The home, or an empty text when there is none.
std::string ApplicationHome();

// The full path of the running program file (not of a loaded library).
Result<std::string> ExecutablePath();

// The home rule applied to a program path: "/opt/x/bin/prog" -> "/opt/x/bin",
// "/prog" -> "", "prog" -> "".
std::string HomeFromProgramPath(std::string_view programPath);

// Replaces the home for the whole process; the last call wins. An empty text
// brings back the program's folder. A text longer than kMaxHomeOverride is
// refused (ENAMETOOLONG) and the override stays as it was.
Result<void> SetHomeOverride(std::string_view home);
std::string HomeOverride();

} // namespace platform
