#pragma once
// The "Date: " value of a mail header: the local time as
// "Sat, 12 Dec 2026 22:27:47 +0100", with English day and month names
// whatever the locale, and the zone as the offset of local time from UTC in
// force at that moment ("+" for zones east of UTC and for UTC itself).

#include <ctime>
#include <string>

namespace mail {

// Minutes that local time is ahead of UTC at when (negative west of UTC).
int LocalZoneOffsetMinutes(std::time_t when);

// "+0100", "-0530", "+0000".
std::string FormatZoneOffset(int minutes);

std::string FormatMailDate(std::time_t when);

} // namespace mail
