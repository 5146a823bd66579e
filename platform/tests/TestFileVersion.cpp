/*
 * Tests FileVersion. Parse accepts one to four dot-separated decimal fields, pads missing ones
 * with zero, and refuses empty fields, a fifth field, non-digits, leading spaces and a ten-digit
 * field. Ordering compares the fields as numbers, most significant first. ReadFileVersion reads
 * the version note from an executable; this test binary embeds one through
 * KELVORA_FILE_VERSION_NOTE.
 */
#include "platform/FileVersion.h"

#include "platform/tests/ScratchFolder.h"

#include <gtest/gtest.h>

using namespace platform;

// This test program carries a version note of its own.
KELVORA_FILE_VERSION_NOTE("3.14.15.92")

TEST(FileVersion, ParseAndText) {
    struct Case {
        const char* text;
        const char* parsed; // nullptr: refused
    };
    const Case cases[] = {
        {"1.0.0.0", "1.0.0.0"}, {"1.2", "1.2.0.0"},      {"10.20.30.40", "10.20.30.40"},
        {"7", "7.0.0.0"},       {"", nullptr},           {"1..2", nullptr},
        {"1.2.3.4.5", nullptr}, {"1.a", nullptr},        {"1.2.", nullptr},
        {" 1.2", nullptr},      {"1234567890", nullptr},
    };
    for (const auto& c : cases) {
        auto version = FileVersion::Parse(c.text);
        ASSERT_EQ(version.ok(), c.parsed != nullptr) << c.text;
        if (version) {
            EXPECT_EQ(version->Text(), c.parsed) << c.text;
        }
    }
}

TEST(FileVersion, ComparesFieldByFieldMostSignificantFirst) {
    struct Case {
        const char* older;
        const char* newer;
    };
    const Case cases[] = {
        {"1.0.0.0", "1.0.0.1"}, {"1.9.9.9", "2.0.0.0"},  {"1.2.10.0", "1.10.2.0"},
        {"1.0", "1.0.0.1"},     {"9.0.0.0", "10.0.0.0"},
    };
    for (const auto& c : cases) {
        const FileVersion older = *FileVersion::Parse(c.older);
        const FileVersion newer = *FileVersion::Parse(c.newer);
        EXPECT_LT(older, newer) << c.older << " < " << c.newer;
        EXPECT_GT(newer, older) << c.newer << " > " << c.older;
        EXPECT_FALSE(newer < older);
    }
    EXPECT_EQ(*FileVersion::Parse("1.2"), *FileVersion::Parse("1.2.0.0"));
}

TEST(FileVersion, ReadsTheNoteOfAProgramWithoutRunningIt) {
    auto version = ReadFileVersion("/proc/self/exe");
    ASSERT_TRUE(version) << version.error().context;
    EXPECT_EQ(version->Text(), "3.14.15.92");
}

TEST(FileVersion, FilesWithoutANoteFail) {
    ScratchFolder folder;
    const std::string text = folder / "script";
    ScratchFolder::Write(text, "#!/bin/sh\necho 1.0.0.0\n");
    struct Case {
        std::string path;
        int code;
    };
    // The error codes tell the failures apart: ENOENT for a missing file, ENOEXEC for a file that
    // is not an ELF program, and ENODATA for an ELF program without the note.
    const Case cases[] = {
        {folder / "missing", ENOENT},
        {text, ENOEXEC},
        {"/bin/sh", ENODATA}, // an ELF program of someone else's
    };
    for (const auto& c : cases) {
        auto version = ReadFileVersion(c.path);
        ASSERT_FALSE(version) << c.path;
        EXPECT_EQ(version.error().code, c.code) << c.path;
    }
}
