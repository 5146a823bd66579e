// Launcher failures end the process; each case runs in a child process of
// its own (a fresh re-run of this program), where no session was opened.

#include "bridge/EngineSession.h"

#include "platform/ApplicationHome.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace bridge;

namespace {

// Gives an empty folder launcher-<name> under the working folder, wiping whatever an earlier run
// left there.
std::filesystem::path FreshFolder(const char* name) {
    // The same in the parent and in the re-run child: under the test's own
    // working folder.
    auto folder = std::filesystem::current_path() / (std::string("launcher-") + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The text as a regular expression that matches exactly it.
std::string Literal(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string_view(".[]()*+?{}|^$\\").find(c) != std::string_view::npos)
            out += '\\';
        out += c;
    }
    return out;
}

class LauncherExit : public testing::Test {
protected:
    // Set in SetUp because gtest restores its flags after each test. The child then re-runs this
    // test from its start, so FreshFolder runs again there.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace

// A program path directly under the root yields no home (see HomeWithoutSeparatorHasNone), so
// opening the session must end the child with code 2 and print both lines.
TEST_F(LauncherExit, ProgramInTheRootHasNoHome) {
    EXPECT_EXIT(
        {
            (void)platform::SetHomeOverride("");
            TheEngineSession().programPathOverride = "/corvane";
            OpenEngineSession();
        },
        testing::ExitedWithCode(2),
        "Error: could not find java.dll\nError: could not find Java 2 Runtime Environment.\n");
}

TEST_F(LauncherExit, MissingJvmLibraryEndsWithSix) {
    auto home = FreshFolder("nojvm");
    // The home path is part of the message, hence Literal below.
    const std::string expected =
        "Error loading: " + home.string() + "/jre/lib/server/libjvm.so\nexit in LoadJavaVM \n";
    EXPECT_EXIT(
        {
            (void)platform::SetHomeOverride(home.string());
            OpenEngineSession();
        },
        testing::ExitedWithCode(6), Literal(expected));
    // Reached only in the parent, since the child exits inside EXPECT_EXIT.
    std::filesystem::remove_all(home);
}

// Here the library loads but has no JNI entry points: a different message, but the same code 6.
TEST_F(LauncherExit, LibraryWithoutJniEntryPointsEndsWithSix) {
    auto home = FreshFolder("notjvm");
    // The test needs that system library at that path on the machine running it.
    std::filesystem::create_directories(home / "jre/lib/server");
    // Any shared library that is not a JVM.
    std::filesystem::create_symlink("/lib/x86_64-linux-gnu/libz.so.1",
                                    home / "jre/lib/server/libjvm.so");
    const std::string expected = "Error: can't find JNI interfaces in: " + home.string() +
                                 "/jre/lib/server/libjvm.so\nexit in LoadJavaVM \n";
    EXPECT_EXIT(
        {
            (void)platform::SetHomeOverride(home.string());
            OpenEngineSession();
        },
        testing::ExitedWithCode(6), Literal(expected));
    std::filesystem::remove_all(home);
}

TEST_F(LauncherExit, HomeWithoutSeparatorHasNone) {
    struct Case {
        const char* program;
        bool hasHome;
    };
    const Case cases[] = {
        {"/corvane", false}, {"/opt/corvane", true}, {"/opt/kelvora/corvane", true}};
    for (const auto& c : cases) {
        (void)platform::SetHomeOverride("");
        TheEngineSession().programPathOverride = c.program;
        // Seeded with a non-empty value so the next check shows that the call clears it when no
        // home is found.
        std::string home = "unchanged";
        EXPECT_EQ(LocateApplicationHome(home), c.hasHome) << c.program;
        EXPECT_EQ(home.empty(), !c.hasHome) << c.program;
    }
    // The session is shared by every test in this process; a leftover program path would change
    // how later tests find the home.
    TheEngineSession().programPathOverride.clear();
}

TEST_F(LauncherExit, UnrecognisedOptionIsNotIgnored) {
    const char* home = std::getenv("CORVANE_HOME_DIR");
    // Without a runtime home in the environment, the test fails here instead of passing nullptr
    // on.
    ASSERT_NE(home, nullptr);
    EXPECT_EXIT(
        {
            (void)platform::SetHomeOverride(home);
            AppendJavaOption("-Xno-such-option-for-the-bridge");
            OpenEngineSession();
        },
        testing::ExitedWithCode(1), "Could not create the Java virtual machine\\.\n");
}
