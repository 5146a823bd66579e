#pragma once
// The program's version, kept in one place: the project version of the
// top-level CMakeLists.txt. The build passes it to the program in two forms:
// CORVANE_VERSION ("1.0.0", the name given to the engine) and
// CORVANE_FILE_VERSION ("1.0.0.0", the file version), which the program
// carries as its version note (platform/FileVersion.h) for outside
// programs and shows in its about box.

#include <string>

// "1.0.0"
std::string ProgramVersion();

// The file version of the running program, read from its own version note
// as an outside program would; the built-in text when the running program
// carries none (a test program).
std::string ProgramFileVersion();
