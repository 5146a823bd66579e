#include "bridge/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bridge {

bool TraceEnabled() {
    const char* setting = std::getenv("SEALKIT_TRACE");
    return setting == nullptr || std::strcmp(setting, "off") != 0;
}

namespace {

void Write(const char* format, std::va_list arguments) {
    std::vfprintf(stdout, format, arguments);
    // The host may die right after (a crash, a kill): keep the lines.
    std::fflush(stdout);
}

} // namespace

void Trace(const char* format, ...) {
    if (!TraceEnabled())
        return;
    std::va_list arguments;
    va_start(arguments, format);
    Write(format, arguments);
    va_end(arguments);
}

void Verdict(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    Write(format, arguments);
    va_end(arguments);
}

} // namespace bridge
