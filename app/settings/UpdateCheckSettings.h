#pragma once
// The update-check file <home>/jre/bincv/ConfigTest.ini: [Inicio] Update
// ("1" = check once a day at start-up, the default) and LastUpdate (the day
// of the last check as "day/month/year" in decimal without leading zeros,
// from the system date, which is UTC, not the local date). The check itself
// belongs to the update module; this holds only when it is due.

#include <ctime>
#include <string>

// "%d/%d/%d" of the UTC day of now: 5 March 2026 -> "5/3/2026".
std::string UpdateCheckDayText(std::time_t now);

// Update is "1" and LastUpdate differs from todayText.
bool UpdateCheckDue(const std::string& configTestFile, const std::string& todayText);

// Writes LastUpdate := todayText; false when the write failed.
bool RecordUpdateCheck(const std::string& configTestFile, const std::string& todayText);
