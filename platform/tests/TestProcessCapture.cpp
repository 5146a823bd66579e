#include "platform/ProcessCapture.h"

#include "platform/CommandLine.h"
#include "platform/tests/helpers/ProcessTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

using namespace platform;
using namespace platform::testing;

namespace {

std::string Pattern(size_t size) {
    std::string text(size, '\0');
    for (size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

} // namespace

TEST(ProcessCapture, ExitCodesAndOutput) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        size_t capacity;
        int exitCode;
        std::string output;
    };
    const std::string child = ChildProgram();
    const Case cases[] = {
        {"stdout then stderr", {child, "both", "to out;", "to err"}, 256, 0, "to out;to err"},
        {"exit code passed on", {child, "exit", "7"}, 256, 7, ""},
        {"large exit code", {child, "exit", "255"}, 256, 255, ""},
        {"ended by a signal", {child, "signal", "9"}, 256, 128 + 9, ""},
        {"cut at capacity-1", {child, "write-bytes", "100"}, 11, 0, Pattern(10)},
        {"exact fit", {child, "write-bytes", "10"}, 11, 0, Pattern(10)},
        {"capacity 1 keeps nothing", {child, "write-bytes", "100"}, 1, 0, ""},
        {"several pieces", {child, "write-bytes", "5000"}, 3072, 0, Pattern(3071)},
    };
    for (const auto& c : cases) {
        std::vector<char> buffer(c.capacity + 8, 'X');
        EXPECT_EQ(RunAndCapture(c.arguments, buffer.data(), c.capacity), c.exitCode) << c.name;
        EXPECT_EQ(std::string(buffer.data()), c.output) << c.name;
        EXPECT_EQ(buffer[c.capacity], 'X') << c.name << ": wrote past the capacity";

        // The text form splits to the same arguments.
        std::vector<char> again(c.capacity + 8, 'X');
        EXPECT_EQ(RunAndCapture(JoinCommandLine(c.arguments), again.data(), c.capacity), c.exitCode)
            << c.name << " (text form)";
        EXPECT_EQ(std::string(again.data()), c.output) << c.name << " (text form)";
    }
}

TEST(ProcessCapture, TenMegabytesDoNotBlockTheChild) {
    const size_t total = 10 * 1024 * 1024;
    for (size_t capacity : {size_t{256}, size_t{100000}}) {
        std::vector<char> buffer(capacity, 'X');
        int code = RunAndCapture({ChildProgram(), "write-bytes", std::to_string(total)},
                                 buffer.data(), capacity);
        EXPECT_EQ(code, 0) << capacity;
        ASSERT_EQ(std::strlen(buffer.data()), capacity - 1) << capacity;
        EXPECT_EQ(std::string(buffer.data()), Pattern(capacity - 1)) << capacity;
    }
}

TEST(ProcessCapture, MissingProgramGivesOneAndTheErrorLine) {
    struct Case {
        const char* name;
        std::function<int(char*, size_t)> run;
        std::string line;
    };
    const Case cases[] = {
        {"vector, absolute",
         [](char* b, size_t n) {
             return RunAndCapture({"/nonexistent/tool", "a b"}, b, n);
         },
         "CreateProcess \"/nonexistent/tool \"a b\"\" Error : 2\n"},
        {"text, absolute",
         [](char* b, size_t n) { return RunAndCapture("/nonexistent/tool /pdbe 1.2", b, n); },
         "CreateProcess \"/nonexistent/tool /pdbe 1.2\" Error : 2\n"},
        {"text, searched in PATH",
         [](char* b, size_t n) { return RunAndCapture("no-such-program-pproc", b, n); },
         "CreateProcess \"no-such-program-pproc\" Error : 2\n"},
        {"empty command line", [](char* b, size_t n) { return RunAndCapture("", b, n); },
         "CreateProcess \"\" Error : 2\n"},
    };
    for (const auto& c : cases) {
        char buffer[256];
        std::strcpy(buffer, "stale");
        ::testing::internal::CaptureStdout();
        int code = c.run(buffer, sizeof buffer);
        std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 1) << c.name;
        EXPECT_EQ(printed, c.line) << c.name;
        EXPECT_STREQ(buffer, "") << c.name;
    }
}

TEST(ProcessCapture, AwkwardArgumentsArriveWholeAndRunNothingElse) {
    ScratchFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::string marker = folder / "marker";
    const std::string list = folder / "args";
    // A program path with blanks, quotes and ';' too.
    const std::string program = folder / "my tool; \"x\"";
    std::filesystem::create_symlink(ChildProgram(), program);

    const std::vector<std::string> awkward = {"with blank",
                                              "semi;touch " + marker,
                                              "\"quoted\"",
                                              "$(touch " + marker + ")",
                                              "`touch " + marker + "`",
                                              "a && touch " + marker,
                                              "trailing\\",
                                              ""};
    std::vector<std::string> arguments = {program, "args", list};
    arguments.insert(arguments.end(), awkward.begin(), awkward.end());

    std::string expected;
    for (const auto& a : awkward)
        expected += a + "\n";

    char buffer[64];
    EXPECT_EQ(RunAndCapture(arguments, buffer, sizeof buffer), 0);
    EXPECT_EQ(ReadFile(list), expected);
    std::filesystem::remove(list);

    EXPECT_EQ(RunAndCapture(JoinCommandLine(arguments), buffer, sizeof buffer), 0);
    EXPECT_EQ(ReadFile(list), expected);
    EXPECT_FALSE(Exists(marker));
}

TEST(ProcessCapture, ReturnsWhenTheChildEndsEvenIfAGrandchildKeepsTheOutput) {
    char buffer[256];
    EXPECT_EQ(RunAndCapture({ChildProgram(), "background-writer"}, buffer, sizeof buffer), 0);
    // "late" comes 2 s after the child ended; waiting for the pipe's end
    // would have captured it.
    EXPECT_STREQ(buffer, "early");
}
