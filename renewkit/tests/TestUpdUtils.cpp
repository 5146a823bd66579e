/*
 * Checks the version and file helpers of UpdUtils at their edge cases: comparing and sorting
 * versions, accepting folder names as versions, splitting fields, and listing, deleting and
 * matching files by mask in a scratch folder. Most tests are tables of rows run in a loop, each
 * row's inputs streamed into its failure message.
 */
#include "renewkit/UpdUtils.h"
#include "renewkit/tests/helpers/TestServers.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace renewkit::test {
namespace {

// The rows show CompareVersions returns 1, 0 or -1, reads up to four dot-separated fields as
// integers, counts missing fields and every field from the first non-number on as 0, ignores a
// fifth field, and handles fields beyond 32 bits such as 4294967296.
TEST(CompareVersions, FieldByFieldAsIntegers) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"1.10", "1.9", 1},
        {"2", "1.255.255.255", 1},
        {"1.0.0.1", "1.0.0.0", 1},
        {"1.0.0.300", "1.0.1.0", -1}, // a big last field never outweighs the one before
        {"1.0.1.0", "1.0.0.300", 1},
        {"1.256", "2", -1},
        {"1.0.0.256", "1.0.1", -1},
        {"2.0.0.0", "1.999999999.999999999.999999999", 1},
        {"01.002.0003", "1.2.3", 0}, // leading zeros
        {"1.010", "1.9", 1},
        {"1.0", "1.0.0.0", 0}, // missing fields are 0: two fields against four
        {"1.2", "1.1.9.9", 1},
        {"1.0.0.0", "1.0.1", -1},
        {"4294967296.0", "4294967295.9", 1}, // beyond 32 bits
        {"1.0.0.0.9", "1.0.0.0", 0},         // a fifth field is ignored
        {"abc", "", 0},
        {"abc", "0.0.0.1", -1}, // a text that is no version counts as 0.0.0.0
        {"1.x", "1.5", -1},     // fields from the first that is no number on count as 0
        {"1.5", "1.x", 1},
        {"notes.txt", "1.0.0.0", -1}, // never newer
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Every row is checked again with its arguments swapped, which must give the opposite
        // sign.
        EXPECT_EQ(CompareVersions(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(CompareVersions, SortsAscendingKeepingEqualOnes) {
    std::vector<std::string> versions = {"1.10", "1.9", "1.0", "2", "1.0.0.0", "1.2.3"};
    SortVersions(versions);
    EXPECT_EQ(versions, (std::vector<std::string>{"1.0", "1.0.0.0", "1.2.3", "1.9", "1.10", "2"}));
}

// Going by the rows, a name has one to four fields of decimal digits joined by single dots; signs,
// spaces, exponents, control characters and path separators are refused, and a ten-digit field
// fails while nine digits pass.
TEST(UpdUtils, VersionNames) {
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {
        {"1", true},
        {"1.0.2.15", true},
        {"999999999.0", true},
        {"0.0.0.0", true},
        {"", false},
        {"1.2.3.4.5", false},
        {"1..2", false},
        {".1", false},
        {"1.", false},
        {"1234567890", false},
        {"9../../../../home/user", false},
        {"9/../x", false},
        {"1.0 ", false},
        {"-1", false},
        {"+1", false},
        {"1e3", false},
        {"notes.txt", false},
        {"1.0\r", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsVersionName(c.name), c.accepted) << '"' << c.name << '"';
}

// GetField counts fields from 1; the separator may be several characters, an empty field between
// two separators counts as a field, and a field past the end gives an empty text.
TEST(UpdUtils, GetFieldAndAddBackslash) {
    struct Case {
        const char* text;
        int n;
        const char* separator;
        const char* expected;
    } cases[] = {
        {"a.b.c", 2, ".", "b"}, {"abc", 1, ".", "abc"},     {"abc", 2, ".", ""},
        {"a::b", 2, "::", "b"}, {"a..c", 2, ".", ""},       {"a..c", 3, ".", "c"},
        {"", 1, ".", ""},       {"x=1;y=2", 2, ";", "y=2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetField(c.text, c.n, c.separator), c.expected) << c.text << " field " << c.n;
    // AddBackslash appends "/" only to a non-empty text that does not already end with one.
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(AddBackslash("a"), "a/");
    EXPECT_EQ(AddBackslash("a/"), "a/");
}

TEST(UpdUtils, MasksListingAndDeletion) {
    ScratchFolder scratch;
    // The tree holds an archive at the top, a same-named archive in a sub-folder, a folder named
    // "update.zip.d" and an empty folder, so the checks show what each mask and the recursion flag
    // reach.
    WriteFile(scratch / "v/update.zip", "z");
    WriteFile(scratch / "v/keep.txt", "k");
    WriteFile(scratch / "v/sub/update.zip", "z");
    WriteFile(scratch / "v/update.zip.d/x", "x");
    std::filesystem::create_directories(scratch / "v/empty");

    // The listing stays at the top level even with true: "sub/update.zip" and "update.zip.d/x" do
    // not appear.
    auto all = ListFolder(scratch / "v", "*.*", true);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all,
              (std::vector<std::string>{"empty", "keep.txt", "sub", "update.zip", "update.zip.d"}));
    // With false only files are listed; a missing folder gives an empty list rather than an error.
    auto files = ListFolder(scratch / "v", "*.*", false);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"keep.txt", "update.zip"}));
    EXPECT_TRUE(ListFolder(scratch / "missing", "*.*", true).empty());

    // The archive mask: only the archive, and sub-folders only when named so.
    DeleteFiles(scratch / "v", "update.zip", true);
    EXPECT_FALSE(std::filesystem::exists(scratch / "v/update.zip"));
    EXPECT_TRUE(std::filesystem::exists(scratch / "v/sub/update.zip"));
    EXPECT_TRUE(std::filesystem::exists(scratch / "v/keep.txt"));

    // "*.*" with recursion empties the folder, sub-folders included, but keeps the folder itself.
    DeleteFiles(scratch / "v", "*.*", true);
    EXPECT_TRUE(std::filesystem::exists(scratch / "v"));
    EXPECT_TRUE(std::filesystem::is_empty(scratch / "v"));

    // "*.*" matches a name without any dot, "*.zip" must cover the whole name so "a.zip.p7s"
    // fails, and "?" stands for exactly one character.
    struct Case {
        const char* name;
        const char* mask;
        bool expected;
    } cases[] = {{"README", "*.*", true},
                 {"a.zip", "*.zip", true},
                 {"a.zip.p7s", "*.zip", false},
                 {"update.zip", "update.zip", true},
                 {"v1", "v?", true},
                 {"v12", "v?", false}};
    for (const auto& c : cases)
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.expected) << c.name << " ~ " << c.mask;
}

} // namespace
} // namespace renewkit::test
