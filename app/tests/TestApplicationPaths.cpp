/*
 * Checks ApplicationPaths::ForHome against a table of expected results. Every path joins a fixed
 * suffix to the home with one slash, so with an empty home every path except home itself starts at
 * the root. For example, "" gives "/jre/data/".
 */
#include "app/settings/ApplicationPaths.h"

#include <gtest/gtest.h>

TEST(ApplicationPaths, FollowTheHomeAndStartAtTheRootWithoutOne) {
    struct Case {
        std::string home;
        ApplicationPaths expected;
    } cases[] = {
        {"/opt/corvane",
         {"/opt/corvane", "/opt/corvane/", "/opt/corvane/jre/bincv/",
          "/opt/corvane/jre/corvane.ini", "/opt/corvane/jre/proxy.cfg",
          "/opt/corvane/jre/bincv/ConfigTest.ini", "/opt/corvane/jre/bincv/language/",
          "/opt/corvane/jre/data/"}},
        {"",
         {"", "/", "/jre/bincv/", "/jre/corvane.ini", "/jre/proxy.cfg", "/jre/bincv/ConfigTest.ini",
          "/jre/bincv/language/", "/jre/data/"}},
    };
    for (const Case& c : cases) {
        const ApplicationPaths p = ApplicationPaths::ForHome(c.home);
        const ApplicationPaths& e = c.expected;
        // Both homes run the same checks, so the trace names the home in any failure that follows.
        SCOPED_TRACE("home '" + c.home + "'");
        EXPECT_EQ(p.home, e.home);
        EXPECT_EQ(p.homeWithSeparator, e.homeWithSeparator);
        EXPECT_EQ(p.toolsFolder, e.toolsFolder);
        EXPECT_EQ(p.settingsFile, e.settingsFile);
        EXPECT_EQ(p.proxyFile, e.proxyFile);
        EXPECT_EQ(p.updateCheckFile, e.updateCheckFile);
        EXPECT_EQ(p.languageFolder, e.languageFolder);
        EXPECT_EQ(p.dataFolder, e.dataFolder);
    }
}
