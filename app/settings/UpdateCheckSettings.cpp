/*
 * Decides from ConfigTest.ini whether the daily update check is due, and records the day on which
 * it ran.
 */
#include "app/settings/UpdateCheckSettings.h"

#include "app/settings/IniFile.h"
#include "app/settings/SettingsKeys.h"

std::string UpdateCheckDayText(std::time_t now) {
    std::tm day{};
    // UTC day, with the month made 1-based and the year made full: a time of 0 gives "1/1/1970".
    gmtime_r(&now, &day);
    return std::to_string(day.tm_mday) + "/" + std::to_string(day.tm_mon + 1) + "/" +
           std::to_string(day.tm_year + 1900);
}

bool UpdateCheckDue(const std::string& configTestFile, const std::string& todayText) {
    IniFile ini;
    ini.SetFile(configTestFile);
    // A missing Update reads as "1" and a missing LastUpdate reads as empty, which no day text
    // equals, so a new file makes the check due. The comparison is purely textual.
    return ini.GetValue(kKeyUpdate, kSectionStart, kDefaultUpdate) == "1" &&
           ini.GetValue(kKeyLastUpdate, kSectionStart) != todayText;
}

bool RecordUpdateCheck(const std::string& configTestFile, const std::string& todayText) {
    IniFile ini;
    ini.SetFile(configTestFile);
    return ini.PutValue(todayText, kKeyLastUpdate, kSectionStart);
}
