/*
 * Checks the day text an update check records and the rule for whether a check is due: Update
 * switched on in the Inicio section, and LastUpdate not equal to today's text.
 */
#include "app/settings/UpdateCheckSettings.h"
#include "app/tests/AppTestSupport.h"

#include <gtest/gtest.h>

TEST(UpdateCheckSettings, DayTextIsTheUtcDayWithoutLeadingZeros) {
    struct Case {
        std::time_t now;
        const char* expected;
    } cases[] = {
        {0, "1/1/1970"},
        {1772668800, "5/3/2026"},     // 2026-03-05 00:00:00 UTC
        {1772668800 - 1, "4/3/2026"}, // one second before
        {1798761599, "31/12/2026"},   // 2026-12-31 23:59:59 UTC
    };
    // Day, month and year in UTC, with no zero padding, so the result compares as plain text with
    // LastUpdate.
    for (const Case& c : cases)
        EXPECT_EQ(UpdateCheckDayText(c.now), c.expected) << c.now;
}

TEST(UpdateCheckSettings, DueWhenSwitchedOnAndNotYetCheckedToday) {
    apptest::TempFolder home;
    const std::string file = home / "ConfigTest.ini";
    struct Case {
        const char* name;
        std::optional<std::string> text; // none: no file
        bool due;
    } cases[] = {
        {"no file: Update defaults to 1", std::nullopt, true},
        {"checked another day", "[Inicio]\nUpdate=1\nLastUpdate=4/3/2026\n", true},
        {"checked today", "[Inicio]\nUpdate=1\nLastUpdate=5/3/2026\n", false},
        {"switched off", "[Inicio]\nUpdate=0\n", false},
        {"leading zero is another text", "[Inicio]\nLastUpdate=05/03/2026\n", true},
    };
    // "05/03/2026" differs as text from "5/3/2026", so that row is due.
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        if (c.text)
            apptest::WriteFile(file, *c.text);
        EXPECT_EQ(UpdateCheckDue(file, "5/3/2026"), c.due) << c.name;
    }
    // Recording today's text makes the same day no longer due.
    ASSERT_TRUE(RecordUpdateCheck(file, "5/3/2026"));
    EXPECT_FALSE(UpdateCheckDue(file, "5/3/2026"));
}
