/*
 * Checks FormatMailDate, which writes a time as an RFC 5322 date in the local zone, with that
 * zone's offset at that instant. ZoneScope sets TZ for one case and calls tzset so the C library
 * rereads it. On destruction it restores the previous TZ value, or removes TZ if there was none,
 * so no case leaks its zone into another.
 */
#include "app/mail/MailDate.h"

#include "platform/Environment.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>

namespace {

// Runs with TZ set to zone, restoring the previous value after.
class ZoneScope {
public:
    // tzset follows each change of TZ because the C library keeps the zone it last read.
    explicit ZoneScope(const char* zone) : m_previous(platform::ReadEnvironment("TZ")) {
        (void)platform::WriteEnvironment("TZ", std::string_view(zone));
        tzset();
    }
    ~ZoneScope() {
        if (m_previous)
            (void)platform::WriteEnvironment("TZ", std::string_view(*m_previous));
        else
            (void)platform::WriteEnvironment("TZ", std::nullopt);
        tzset();
    }

private:
    std::optional<std::string> m_previous;
};

TEST(MailDate, WritesTheLocalTimeWithItsZoneOffset) {
    const std::time_t winter = 1768478400; // 2026-01-15 12:00:00 UTC, a Thursday
    const std::time_t summer = 1784116800; // 2026-07-15 12:00:00 UTC, a Wednesday
    struct Case {
        const char* zone;
        std::time_t when;
        const char* expected;
    } cases[] = {
        {"UTC0", winter, "Thu, 15 Jan 2026 12:00:00 +0000"},
        {"CET-1", winter, "Thu, 15 Jan 2026 13:00:00 +0100"},
        {"EST5", winter, "Thu, 15 Jan 2026 07:00:00 -0500"},
        {"IST-5:30", winter, "Thu, 15 Jan 2026 17:30:00 +0530"},
        {"NST3:30", winter, "Thu, 15 Jan 2026 08:30:00 -0330"},
        // Daylight saving in force counts.
        {"CET-1CEST,M3.5.0,M10.5.0/3", summer, "Wed, 15 Jul 2026 14:00:00 +0200"},
        {"CET-1CEST,M3.5.0,M10.5.0/3", winter, "Thu, 15 Jan 2026 13:00:00 +0100"},
        // Across the date line the day changes too.
        {"XXX-14", winter, "Fri, 16 Jan 2026 02:00:00 +1400"},
    };
    for (const Case& c : cases) {
        // The scope lives for one iteration, so each zone is undone before the next one is set.
        ZoneScope zone(c.zone);
        EXPECT_EQ(mail::FormatMailDate(c.when), c.expected) << c.zone;
    }
}

} // namespace
