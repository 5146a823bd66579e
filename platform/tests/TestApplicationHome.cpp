/*
 * Checks how the application's home folder is found: the folder part of a program path, the
 * running program's own folder, and an override that stands in for it until it is set back to
 * empty.
 */
#include "platform/ApplicationHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace platform;

namespace {

// Leaves no override behind for the next test of the same process.
struct OverrideReset {
    // Runs at scope exit, so a test left early by a failed ASSERT still clears the override.
    ~OverrideReset() { (void)SetHomeOverride(""); }
};

} // namespace

TEST(ApplicationHome, RuleOnProgramPaths) {
    struct Case {
        const char* program;
        const char* home;
    };
    // The home is the part before the last slash, blanks kept; with no slash, or only the leading
    // one, it is empty.
    const Case cases[] = {
        {"/opt/corvane/Corvane", "/opt/corvane"},
        {"/opt/corvane/jre/bincv/sealkit-cli", "/opt/corvane/jre/bincv"},
        {"/a/b", "/a"},
        {"/Corvane", ""}, // a program in the root folder has no home
        {"Corvane", ""},
        {"", ""},
        {"/my apps/Corvane", "/my apps"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HomeFromProgramPath(c.program), c.home) << c.program;
}

TEST(ApplicationHome, IsTheFolderOfTheRunningProgram) {
    OverrideReset reset;
    // Cleared first, so the home comes from the program and not from an override another test
    // left.
    ASSERT_TRUE(SetHomeOverride("").ok());
    const auto program = ExecutablePath();
    ASSERT_TRUE(program.ok()) << program.error().context;
    EXPECT_EQ(*program, std::filesystem::canonical("/proc/self/exe").string());
    EXPECT_EQ(ApplicationHome(),
              std::filesystem::canonical("/proc/self/exe").parent_path().string());
}

TEST(ApplicationHome, OverrideReplacesTheHomeUntilEmptied) {
    OverrideReset reset;
    const std::string own = HomeFromProgramPath(*ExecutablePath());
    struct Case {
        const char* name;
        std::string override;
        bool accepted;
        std::string home; // after the call
    };
    // The cases share state and run in order: the refused 255-character path is checked against
    // the 254-character one set just before it, which must still be in place.
    const Case cases[] = {
        {"set", "/srv/kelvora", true, "/srv/kelvora"},
        {"last call wins", "/srv/other", true, "/srv/other"},
        {"254 characters", "/" + std::string(253, 'h'), true, "/" + std::string(253, 'h')},
        {"255 characters refused, old kept", "/" + std::string(254, 'h'), false,
         "/" + std::string(253, 'h')},
        {"empty brings the program's folder back", "", true, own},
    };
    for (const auto& c : cases) {
        const auto set = SetHomeOverride(c.override);
        EXPECT_EQ(set.ok(), c.accepted) << c.name;
        EXPECT_EQ(ApplicationHome(), c.home) << c.name;
    }
}
