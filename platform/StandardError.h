#pragma once
// Setting the process's standard error aside: what libraries and the
// virtual machine write to it afterwards goes nowhere, while the program
// keeps a stream on the original for its own messages.

#include <cstdio>

namespace platform {

// The original standard error as a line-buffered stream, or nullptr (and
// nothing changed) when it cannot be set aside.
std::FILE* SetStandardErrorAside();

} // namespace platform
