// Parsers of the module and its clients, without a server.
#include "renewkit/ProxyServerList.h"
#include "renewkit/TUpdModule.h"
#include "renewkit/TUpdNotification.h"

#include <cstring>
#include <gtest/gtest.h>

namespace renewkit::test {
namespace {

// Each row feeds VersionsOfText one text; the rows show that only CR or CRLF ends a piece, that an
// LF alone stays inside a piece, and that the first empty line ends the list, so "\r\n1.0.1\r\n"
// gives no version at all.
TEST(TUpdModule, CurrentVersionTexts) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"crlf lines", "1.0.1\r\n1.0.2\r\n", {"1.0.1", "1.0.2"}},
        {"no final break", "1.0.1\r\n1.0.2", {"1.0.1", "1.0.2"}},
        {"empty line stops", "1.0.1\r\n\r\n1.0.2\r\n", {"1.0.1"}},
        {"bare CR", "1.0.1\r1.0.2\r", {"1.0.1", "1.0.2"}},
        {"LF only is one piece", "1.0.1\n1.0.2\n", {"1.0.1\n1.0.2\n"}},
        {"empty text", "", {}},
        {"starts empty", "\r\n1.0.1\r\n", {}},
    };
    // The row name after << labels the failing row, since all rows report under this one test.
    for (const auto& c : cases)
        EXPECT_EQ(TUpdModule::VersionsOfText(c.text), c.expected) << c.name;
}

// FoldersOfListing takes both the "drwx" style lines and the "<DIR>" style lines; going by the
// expected list, plain files and the "." entry are dropped and a name with a space, "2.0 beta", is
// kept whole.
TEST(TUpdModule, FoldersOfDetailedListings) {
    std::string listing = "drwxr-xr-x   2 owner group     4096 Mar 01 10:00 1.0.1\r\n"
                          "-rw-r--r--   1 owner group      123 Mar 01 10:00 notes.txt\r\n"
                          "drwxr-xr-x   2 owner group     4096 Mar 01 10:00 2.0 beta\r\n"
                          "drwxr-xr-x   2 owner group     4096 Mar 01 10:00 .\r\n"
                          "03-01-24  10:00AM       <DIR>          1.0.3\r\n"
                          "03-01-24  10:00AM                  12 readme\r\n";
    EXPECT_EQ(FtpClient::FoldersOfListing(listing),
              (std::vector<std::string>{"1.0.1", "2.0 beta", "1.0.3"}));
}

// Going by the rows, names match regardless of case, an entry without "name=" matches no name, a
// missing port gives port 0, and a port outside 0..65535 or with trailing characters makes the
// lookup fail, even when a later "ftp=h:1" entry would be valid.
TEST(ProxyServerList, NamedEntries) {
    struct Case {
        const char* value;
        const char* name;
        bool found;
        const char* host;
        int port;
    } cases[] = {
        {"http=proxy:8080;ftp=proxy:2121", "http", true, "proxy", 8080},
        {"http=proxy:8080;ftp=proxy:2121", "ftp", true, "proxy", 2121},
        {"HTTP=web:3128", "http", true, "web", 3128},
        {"proxy:8080", "http", false, "", 0},
        {"proxy:8080", "ftp", false, "", 0},
        {"https=secure:443", "http", false, "", 0},
        {"", "ftp", false, "", 0},
        {"http=proxy", "http", true, "proxy", 0},
        // Found by fuzzing: ports that atoi read as out-of-range numbers.
        {"ftp=h:99998;ftp=h:1", "ftp", false, "", 0},
        {"ftp=h:-1", "ftp", false, "", 0},
        {"ftp=h:21x", "ftp", false, "", 0},
        {"ftp=h:99999999999999999999", "ftp", false, "", 0},
        {"ftp=h:65535", "ftp", true, "h", 65535},
    };
    for (const auto& c : cases) {
        auto entry = FindProxyEntry(c.value, c.name);
        // ASSERT stops the loop on a wrong found flag, so host and port are read only from an
        // entry that exists.
        ASSERT_EQ(entry.has_value(), c.found) << c.value << " / " << c.name;
        if (entry) {
            EXPECT_EQ(entry->host, c.host) << c.value;
            EXPECT_EQ(entry->port, c.port) << c.value;
        }
    }
}

TEST(TUpdNotification, TextsAreCutToTheirFields) {
    TUpdNotification record{};
    // Filling every byte with 0x55 makes any byte the setters leave untouched show up in the
    // checks below.
    std::memset(&record, 0x55, sizeof record);
    record.SetApplication(std::string(600, 'a'));
    record.SetVersion("1.2.3.4");
    // 600 characters are cut to 511 followed by a terminating zero.
    EXPECT_EQ(std::string(record.application).size(), 511u);
    EXPECT_EQ(record.application[511], 0);
    EXPECT_EQ(std::string(record.version), "1.2.3.4");
    for (size_t i = 7; i < sizeof record.version; ++i)
        EXPECT_EQ(record.version[i], 0) << i;
    record.SetVersion(std::string(40, '9'));
    // A 40-character version keeps only its first 31 characters.
    EXPECT_EQ(std::string(record.version), std::string(31, '9'));
}

} // namespace
} // namespace renewkit::test
