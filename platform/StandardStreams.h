#pragma once
// Setting the process's standard streams aside: what libraries and the
// virtual machine write to them goes nowhere, while the program keeps the
// originals for its own output.

#include <cstdio>
#include <functional>

namespace platform {

// The original standard error as a line-buffered stream, or nullptr (and
// nothing changed) when it cannot be set aside.
std::FILE* SetStandardErrorAside();

// Runs body with standard output going nowhere, then restores it.
void WithStandardOutputAside(const std::function<void()>& body);

} // namespace platform
