#include "platform/Process.h"

#include "platform/tests/helpers/ProcessTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using namespace platform::testing;

TEST(Process, StartAndWait) {
    auto child = Process::Start({ChildProgram(), "exit", "42"});
    ASSERT_TRUE(child) << child.error().context;
    auto code = child->Wait();
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 42);
    EXPECT_FALSE(child->Wait()) << "a child is waited for once";
}

TEST(Process, CannotStart) {
    ScratchFolder folder;
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string workingFolder;
        int error;
    };
    const Case cases[] = {
        {"no arguments", {}, "", ENOENT},
        {"missing program", {"/nonexistent/program"}, "", ENOENT},
        {"missing in PATH", {"no-such-program-pproc"}, "", ENOENT},
        {"not executable", {folder.Path()}, "", EACCES},
        {"missing working folder", {ChildProgram(), "exit", "0"}, "/nonexistent/folder", ENOENT},
    };
    for (const auto& c : cases) {
        StartOptions options;
        options.workingFolder = c.workingFolder;
        auto child = Process::Start(c.arguments, options);
        ASSERT_FALSE(child) << c.name;
        EXPECT_EQ(child.error().code, c.error) << c.name << ": " << child.error().context;
    }
}

TEST(Process, TryWaitSeesARunningChild) {
    ScratchFolder folder;
    const std::string go = folder / "go", mark = folder / "mark";
    auto child = Process::Start({ChildProgram(), "wait-then-mark", go, mark});
    ASSERT_TRUE(child);
    auto running = child->TryWait();
    ASSERT_TRUE(running);
    EXPECT_FALSE(running->has_value()) << "the child waits for us";

    Touch(go);
    auto code = child->Wait();
    ASSERT_TRUE(code);
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(Exists(mark));
}

TEST(Process, RunsInTheWorkingFolder) {
    ScratchFolder folder;
    StartOptions options;
    options.workingFolder = folder.Path();
    auto child = Process::Start({ChildProgram(), "cwd", "here"}, options);
    ASSERT_TRUE(child);
    ASSERT_TRUE(child->Wait());
    EXPECT_EQ(std::filesystem::path(ReadFile(folder / "here")),
              std::filesystem::canonical(folder.Path()));
}
