#pragma once
// The trace lines of the bridge and of sealkit's exports on standard output.
// SEALKIT_TRACE=off in the environment silences them (hosts that own their
// standard output, the sealkit tool); verdicts use Verdict, which is always
// written. Error lines (a class or method not found, a virtual machine that
// cannot start) go to standard error and are never silenced.

namespace bridge {

bool TraceEnabled();
[[gnu::format(printf, 1, 2)]] void Trace(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void Verdict(const char* format, ...);

} // namespace bridge
