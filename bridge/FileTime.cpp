/*
 * Converts a checked calendar date and time to Windows FILETIME ticks by counting the days from
 * 1601-01-01 to the date with a civil-days formula.
 */
#include "bridge/FileTime.h"

namespace bridge {

namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian),
// H. Hinnant's days_from_civil.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at its end.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of that March-based year: month 3 gives (153*0+2)/5 = 0, and month 1 gives (153*10+2)/5
    // = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

} // namespace

bool CivilToFileTime(int year, int month, int day, int hour, int minute, int second,
                     FileTime& out) {
    if (year < 1601 || year > 30827 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return false;
    // For 1970-01-01 00:00:00 the difference is 134774 days, that is 11644473600 seconds or
    // 116444736000000000 ticks.
    const long long days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        DaysFromCivil(1601, 1, 1);
    const long long seconds = days * 86400LL + hour * 3600LL + minute * 60LL + second;
    const auto ticks = static_cast<std::uint64_t>(seconds) * 10000000ULL;
    out.lowDateTime = static_cast<std::uint32_t>(ticks);
    out.highDateTime = static_cast<std::uint32_t>(ticks >> 32);
    return true;
}

} // namespace bridge
