#pragma once
// The library's trace lines on standard output. SEALKIT_TRACE=off silences
// them (hosts that own their standard output); verdicts use Verdict, which
// is always written.

namespace sealkit {

[[gnu::format(printf, 1, 2)]] void Trace(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void Verdict(const char* format, ...);

} // namespace sealkit
