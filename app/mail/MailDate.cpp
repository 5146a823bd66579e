/*
 * Formats a time as a mail Date value: English day and month abbreviations from fixed tables, the
 * local time fields, and a zone offset found by comparing the local and UTC breakdowns of one
 * instant.
 */
#include "app/mail/MailDate.h"

#include <cstdio>
#include <cstdlib>

namespace mail {

namespace {

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(long y, unsigned m, unsigned d) {
    // Counting years from March puts any leap day at the end of the year; eras of 400 years hold
    // 146097 days.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

long MinutesOf(const std::tm& t) {
    return (DaysFromCivil(t.tm_year + 1900L, t.tm_mon + 1, t.tm_mday) * 24 + t.tm_hour) * 60 +
           t.tm_min;
}

} // namespace

int LocalZoneOffsetMinutes(std::time_t when) {
    // The broken-down local and UTC times of one instant differ by exactly
    // the offset in force, daylight saving included.
    std::tm local = *std::localtime(&when);
    std::tm utc = *std::gmtime(&when);
    return static_cast<int>(MinutesOf(local) - MinutesOf(utc));
}

std::string FormatZoneOffset(int minutes) {
    char text[8];
    const int magnitude = std::abs(minutes);
    // For -330 the magnitude is 330, giving "-0530"; hours are kept to two digits so the text fits
    // its eight bytes.
    std::snprintf(text, sizeof text, "%c%02d%02d", minutes < 0 ? '-' : '+', (magnitude / 60) % 100,
                  magnitude % 60);
    return text;
}

std::string FormatMailDate(std::time_t when) {
    std::tm local = *std::localtime(&when);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d ", kDays[local.tm_wday % 7],
                  local.tm_mday, kMonths[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return text + FormatZoneOffset(LocalZoneOffsetMinutes(when));
}

} // namespace mail
