#include "app/update/ReleaseVersion.h"

#include <gtest/gtest.h>

TEST(ReleaseVersion, CompareReleaseVersions) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    } cases[] = {
        {"2.0.1.0", "2.0.1", 0},
        {"2.0.1.0", "2.0.10.0", -1},
        {"2.0.10.0", "2.0.9.9", 1},
        {"1.0.0.0", "1.0.0", 0},
        {"2.1", "2.1.0.0", 0},
        {"2..1", "2.1", 0}, // empty fields are skipped
        {"", "0.0.0.0", 0},
        {"3", "2.9.9.9", 1},
        {"2.0.1.0", "2.0.a", kSecondVersionInvalid},
        {"1.2.3.4.5", "1.0", kFirstVersionInvalid},
        {"1.0", "1.2.3.4.5", kSecondVersionInvalid},
        {"1.0.0.0", "1.0.1\n", kSecondVersionInvalid}, // a line end after the text
        {"1.0.0.0", " 1.0", kSecondVersionInvalid},
        {"-1.0", "1.0", kFirstVersionInvalid},
        {"1.0", "99999999999999999999", kSecondVersionInvalid}, // beyond any field
        {"4294967296", "4294967295", 1},
        {"1.0.0.300", "1.0.1.0", -1}, // a big last field never outweighs the one before
        {"1.0.1.0", "1.0.0.300", 1},
        {"01.002.0003", "1.2.3", 0}, // leading zeros
        {"1.010", "1.9", 1},
        {"1.2", "1.1.9.9", 1}, // two fields against four
        {"1.1.9.9", "1.2", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareReleaseVersions(c.a, c.b), c.result) << c.a << " vs " << c.b;
}
