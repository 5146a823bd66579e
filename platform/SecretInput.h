#pragma once
// Reading a secret (a password) that must never travel on a command line:
// one line from an inherited descriptor, or from the controlling terminal
// with echo off. Line ends (LF, CR LF) are dropped.

#include <optional>
#include <string>

namespace platform {

// Reads up to a line feed or the end, one byte at a time so nothing past the
// line is taken from a shared descriptor; nothing on a read error or a
// negative descriptor.
std::optional<std::string> ReadLineFromDescriptor(int descriptor);

// Writes prompt to the controlling terminal and reads one line with echo
// off; nothing when the process has no terminal.
std::optional<std::string> ReadSecretFromTerminal(const std::string& prompt);

} // namespace platform
