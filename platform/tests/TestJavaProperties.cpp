/*
 * Compares JavaProperties with java.util.Properties. Each data file is dumped both by this reader
 * and by PropertiesDump.java, run once in one JVM. Both dumps are sorted key=value lines with
 * every UTF-16 code unit as four hex digits, and they must match. Further tests check UTF-8
 * output, that the last key wins, and that a file Java refuses gives no entries.
 */
#include "platform/JavaProperties.h"

#include "platform/AtomicFile.h"
#include "platform/ProcessCapture.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The data folder is found from CORVANE_SOURCE_DIR, read once during static initialisation.
const std::string kData = std::string(std::getenv("CORVANE_SOURCE_DIR")) + "/platform/tests/data";

// Each UTF-16 code unit becomes four lowercase hex digits, so "é" gives "00e9" and a character
// outside the BMP gives two surrogate units. piece holds the four digits plus the terminator.
std::string Hex(const std::string& utf8) {
    std::string out;
    char piece[5];
    for (char16_t c : Utf8ToUtf16(utf8)) {
        std::snprintf(piece, sizeof piece, "%04x", unsigned(c));
        out += piece;
    }
    return out;
}

// What this reader makes of a file, in the dump format of PropertiesDump.java.
std::string OursFor(const std::string& path) {
    auto bytes = ReadWholeFile(path);
    if (!bytes)
        return "unreadable\n";
    // The marker lines "unreadable" and "refused" are compared text for text with the Java dump of
    // the same file.
    auto parsed = JavaProperties::Parse(*bytes);
    if (!parsed)
        return "refused\n";
    // Keying by hex gives a fixed order that does not depend on the order of entries().
    std::map<std::string, std::string> sorted;
    for (const auto& [key, value] : parsed->entries())
        sorted[Hex(key)] = Hex(value);
    std::string out;
    for (const auto& [key, value] : sorted)
        out += key + "=" + value + "\n";
    return out;
}

// java.util.Properties over every file of the table, in one virtual machine.
std::map<std::string, std::string> JavasFor(const std::vector<std::string>& paths) {
    const char* javaHome = std::getenv("JAVA_HOME");
    const std::string java =
        std::string(javaHome ? javaHome : "/usr/lib/jvm/java-17-openjdk-amd64") + "/bin/java";
    std::vector<std::string> arguments{java, kData + "/PropertiesDump.java"};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    std::vector<char> output(1 << 20);
    const int status = RunAndCapture(arguments, output.data(), output.size());
    EXPECT_EQ(status, 0) << output.data();
    std::map<std::string, std::string> dumps;
    std::istringstream lines(output.data());
    std::string line, current;
    // Each "== <path>" line starts a new section; the lines after it are gathered under that path.
    // The path must equal the one passed in so that the lookup in the test finds it.
    while (std::getline(lines, line)) {
        if (line.rfind("== ", 0) == 0)
            current = line.substr(3);
        else
            dumps[current] += line + "\n";
    }
    return dumps;
}

} // namespace

// Every file of the table reads the same here as in java.util.Properties,
// which is how the engine reads its settings.
TEST(JavaProperties, ReadsEveryFileAsJavaDoes) {
    std::vector<std::string> paths;
    for (const auto& entry : std::filesystem::directory_iterator(kData + "/properties"))
        paths.push_back(entry.path().string());
    // The size check keeps an empty or misplaced data folder from passing with nothing compared.
    std::sort(paths.begin(), paths.end());
    ASSERT_GE(paths.size(), 10u);
    const auto java = JavasFor(paths);
    for (const auto& path : paths) {
        auto found = java.find(path);
        ASSERT_NE(found, java.end()) << path;
        EXPECT_EQ(OursFor(path), found->second) << path;
    }
}

TEST(JavaProperties, ValuesComeOutInUtf8AndTheLastKeyWins) {
    auto parsed = JavaProperties::Parse("k=caf\xE9 \\u20AC\nk2=a\nk2=b  \n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->Get("k", "-"), "caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(parsed->Get("k2", "-"), "b  ");
    EXPECT_EQ(parsed->Get("missing", "default"), "default");
    EXPECT_FALSE(parsed->Find("missing"));
}

TEST(JavaProperties, AFileJavaRefusesGivesNoValues) {
    EXPECT_FALSE(JavaProperties::Parse("a=1\nb=\\uZZZZ\n"));
    const auto loaded =
        JavaProperties::Load(kData + "/properties/malformed-unicode-refused.properties");
    EXPECT_TRUE(loaded.entries().empty());
    EXPECT_TRUE(JavaProperties::Load(kData + "/properties/no-such-file").entries().empty());
}
