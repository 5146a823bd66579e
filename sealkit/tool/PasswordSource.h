#pragma once
// Where the tool takes a password from. Never the command line (other users
// can read it there): a file, a descriptor the caller passes on, or a prompt
// on the terminal with echo off. Also the few process settings the tool
// needs from the system.

#include <optional>
#include <string>

namespace sealkit::tool {

// The first line of the file (without its line end); nothing when unreadable.
std::optional<std::string> PasswordFromFile(const std::string& path);
// The first line read from an inherited descriptor.
std::optional<std::string> PasswordFromDescriptor(int descriptor);
// Asks on the controlling terminal without echo; nothing without one.
std::optional<std::string> PasswordFromPrompt(const std::string& prompt);

// Sets an environment variable of this process (for the library).
void SetEnvironment(const char* name, const char* value);
// The full path of the running program.
std::string ProgramPath();

} // namespace sealkit::tool
