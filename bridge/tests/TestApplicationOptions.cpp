/*
 * Checks how the virtual machine's options are built from a proxy setting, how the class path is
 * laid out and how the option list grows. Each proxy case compares the whole option vector, so
 * order matters: home, heap size, proxy options, class path last. Diagnostics are checked only as
 * substrings.
 */
#include "bridge/ApplicationOptions.h"
#include "bridge/JavaOptionList.h"

#include <gtest/gtest.h>

using namespace bridge;
using State = InternetProxySetting::State;

namespace {

const std::string kHome = "/opt/corvane";

// Builds the expected vector in the order BuildApplicationOptions produces; an empty proxy list
// leaves only the three fixed options.
std::vector<std::string> WithHomeAndClassPath(std::vector<std::string> proxyOptions) {
    std::vector<std::string> all = {"-Dapplication.home=" + kHome, "-Xmx256M"};
    all.insert(all.end(), proxyOptions.begin(), proxyOptions.end());
    all.push_back("-Djava.class.path=" + EngineClassPath(kHome));
    return all;
}

} // namespace

TEST(ApplicationOptions, ProxySettingCases) {
    struct Case {
        const char* name;
        InternetProxySetting setting;
        std::vector<std::string> proxyOptions;
        const char* diagnostic; // a part of what goes to stderr, or nullptr for nothing
    };
    // A ProxyEnable other than 1 yields no proxy options and no diagnostic. Only the http= entry
    // of a per-protocol list is used, wherever it stands; without one the text before the first
    // colon becomes the host, so "ftp=f:21" gives host "ftp=f" and port 21. With no colon there is
    // no port option, and everything after the first colon is the port.
    const Case cases[] = {
        {"key unavailable",
         {State::KeyUnavailable, 0, ""},
         {},
         "Error opening registry key 'Software\\Microsoft"},
        {"ProxyEnable missing",
         {State::EnableUnreadable, 0, ""},
         {},
         "\\Internet Settings\\ProxyEnable\n"},
        {"ProxyEnable 0", {State::Read, 0, "proxy:8080"}, {}, nullptr},
        {"ProxyEnable 2", {State::Read, 2, "proxy:8080"}, {}, nullptr},
        {"ProxyServer wrong type",
         {State::ServerUnreadable, 1, ""},
         {},
         "\\Internet Settings\\ProxyServer\n"},
        {"host:port",
         {State::Read, 1, "proxy.local:3128"},
         {"-DproxySet=true", "-DproxyHost=proxy.local", "-DproxyPort=3128"},
         nullptr},
        {"per protocol, http entry",
         {State::Read, 1, "ftp=f:21;http=web:8080;https=s:443"},
         {"-DproxySet=true", "-DproxyHost=web", "-DproxyPort=8080"},
         nullptr},
        {"http entry last",
         {State::Read, 1, "ftp=f:21;http=web:81"},
         {"-DproxySet=true", "-DproxyHost=web", "-DproxyPort=81"},
         nullptr},
        {"per protocol without http",
         {State::Read, 1, "ftp=f:21"},
         {"-DproxySet=true", "-DproxyHost=ftp=f", "-DproxyPort=21"},
         nullptr},
        {"no colon", {State::Read, 1, "proxy"}, {"-DproxySet=true", "-DproxyHost=proxy"}, nullptr},
        {"shorter than the tag",
         {State::Read, 1, "ht"},
         {"-DproxySet=true", "-DproxyHost=ht"},
         nullptr},
        {"empty value", {State::Read, 1, ""}, {"-DproxySet=true", "-DproxyHost="}, nullptr},
        {"second colon stays in the port",
         {State::Read, 1, "h:1:2"},
         {"-DproxySet=true", "-DproxyHost=h", "-DproxyPort=1:2"},
         nullptr},
    };
    for (const auto& c : cases) {
        ApplicationOptions built = BuildApplicationOptions(kHome, c.setting);
        EXPECT_EQ(built.options, WithHomeAndClassPath(c.proxyOptions)) << c.name;
        if (c.diagnostic == nullptr)
            EXPECT_EQ(built.diagnostics, "") << c.name;
        else
            EXPECT_NE(built.diagnostics.find(c.diagnostic), std::string::npos)
                << c.name << ": " << built.diagnostics;
    }
}

TEST(ApplicationOptions, ClassPathHasTheSeventeenEntriesInOrder) {
    const std::string path = EngineClassPath("/h");
    // rfind from position 0 checks for a prefix; the first entry is the lib folder itself, with
    // its trailing slash.
    EXPECT_EQ(path.rfind("/h/jre/lib/:/h/jre/lib/tools.jar:/h/jre/lib/mail.jar:", 0), 0u) << path;
    // 27 is the length of the last entry, so this checks that it ends the path.
    EXPECT_EQ(path.substr(path.size() - 27), "/h/jre/lib/commons-lang.jar");
    EXPECT_NE(path.find(":/h/jre/lib/kelvora_crypto.jar:/h/jre/lib/kelvora-crypto-web.jar:"),
              std::string::npos);
    // Seventeen entries joined by colons give sixteen separators.
    EXPECT_EQ(std::count(path.begin(), path.end(), ':'), 16);
}

TEST(JavaOptionList, StartsAtFourAndDoubles) {
    JavaOptionList list;
    EXPECT_EQ(list.capacity(), 0);
    // Capacity is 0 until the first append, then 4, doubling when full: the fifth option makes it
    // 8, the ninth 16.
    const int expectedCapacity[] = {4, 4, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i) {
        list.Append("-Dn=" + std::to_string(i));
        EXPECT_EQ(list.count(), i + 1);
        EXPECT_EQ(list.capacity(), expectedCapacity[i]) << "after option " << i;
    }
    // Growing kept every earlier record and text.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(list.text(i), "-Dn=" + std::to_string(i));
        EXPECT_EQ(list.records()[i].extraInfo, nullptr);
    }
    // FreeRecords empties the list and releases the record array, leaving a null pointer.
    list.FreeRecords();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.records(), nullptr);
}
