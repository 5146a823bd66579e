#pragma once
// The Windows FILETIME the callers of the bridge expect: 100-nanosecond
// units since 1601-01-01 00:00, split in two 32-bit halves. The bridge hands
// out dates in the local time of the machine, not converted to UTC, as the
// Windows callers always read them.

#include <cstdint>

namespace bridge {

struct FileTime {
    std::uint32_t lowDateTime = 0;
    std::uint32_t highDateTime = 0;

    std::uint64_t ticks() const { return (std::uint64_t(highDateTime) << 32) | lowDateTime; }
};

// A calendar date and time (month 1..12) as FILETIME; false for a date
// outside what a SYSTEMTIME can hold (years 1601..30827) or a bad field.
bool CivilToFileTime(int year, int month, int day, int hour, int minute, int second, FileTime& out);

} // namespace bridge
