#include "platform/ProcessShell.h"

#include "platform/CommandLine.h"
#include "platform/tests/helpers/ProcessTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace platform;
using namespace platform::testing;

namespace {

// Points the document opener at the test child, which lists its arguments
// into a file, for the life of the object.
class OpenerOverride {
public:
    explicit OpenerOverride(const std::string& listFile) {
        std::string command = JoinCommandLine({ChildProgram(), "args", listFile});
        setenv(kDocumentOpenerVariable, command.c_str(), 1);
    }
    ~OpenerOverride() { unsetenv(kDocumentOpenerVariable); }
};

class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~CurrentFolder() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

} // namespace

TEST(ProcessShell, StartsAnExecutableWithoutWaiting) {
    ScratchFolder folder;
    const std::string go = folder / "go", mark = folder / "mark";
    // The child creates mark only after go exists; go is made after the
    // call returned, so a waiting call would find mark already there.
    ASSERT_TRUE(OpenWithShell(ChildProgram(), JoinCommandLine({"wait-then-mark", go, mark})));
    EXPECT_FALSE(Exists(mark));
    Touch(go);
    EXPECT_TRUE(WaitForFile(mark));
}

TEST(ProcessShell, ExecutableRunsInTheWorkingFolder) {
    ScratchFolder folder;
    ASSERT_TRUE(OpenWithShell(ChildProgram(), "cwd here", folder.Path()));
    ASSERT_TRUE(WaitForFile(folder / "here"));
    EXPECT_EQ(std::filesystem::path(ReadFile(folder / "here")),
              std::filesystem::canonical(folder.Path()));
}

TEST(ProcessShell, RelativeExecutableIsTheFileNotAProgramInPath) {
    ScratchFolder folder;
    // Named like a program that PATH surely holds.
    std::filesystem::copy_file(ChildProgram(), folder / "ls");
    CurrentFolder inside(folder.Path());
    // Our copy writes the file; the real ls would only complain.
    ASSERT_TRUE(OpenWithShell("ls", JoinCommandLine({"cwd", folder / "here"})));
    EXPECT_TRUE(WaitForFile(folder / "here"));
}

TEST(ProcessShell, DocumentsGoToTheOpenerAsOneArgument) {
    ScratchFolder folder;
    const std::string list = folder / "opened";
    OpenerOverride opener(list);

    const std::string document = folder / "report; rm -rf x $(id) \"v\".pdf";
    std::ofstream(document) << "%PDF";
    struct Case {
        const char* name;
        std::string file;
        std::string parameters;
        std::string expected;
    };
    const Case cases[] = {
        {"document with awkward name", document, "ignored params", document + "\n"},
        {"folder", folder.Path(), "", folder.Path() + "\n"},
        {"address", "https://127.0.0.1/AC/tasas/", "", "https://127.0.0.1/AC/tasas/\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(list);
        ASSERT_TRUE(OpenWithShell(c.file, c.parameters)) << c.name;
        ASSERT_TRUE(WaitForFile(list)) << c.name;
        EXPECT_EQ(ReadFile(list), c.expected) << c.name;
    }
}

TEST(ProcessShell, RelativeDocumentBecomesAbsolute) {
    ScratchFolder folder;
    const std::string list = folder / "opened";
    OpenerOverride opener(list);
    std::ofstream(folder / "-option.txt") << "text";
    CurrentFolder inside(folder.Path());

    ASSERT_TRUE(OpenWithShell("-option.txt", ""));
    ASSERT_TRUE(WaitForFile(list));
    EXPECT_EQ(ReadFile(list), std::filesystem::current_path().string() + "/-option.txt\n");
}

TEST(ProcessShell, Refusals) {
    ScratchFolder folder;
    OpenerOverride opener(folder / "opened");
    struct Case {
        const char* name;
        std::string file;
        std::string workingFolder;
    };
    const Case cases[] = {
        {"empty name", "", ""},
        {"missing file", folder / "missing.pdf", ""},
        {"missing program", "/nonexistent/tool", ""},
        {"working folder missing", ChildProgram(), "/nonexistent/folder"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(OpenWithShell(c.file, "", c.workingFolder)) << c.name;
}

TEST(ProcessShell, MissingOpenerIsAFailure) {
    ScratchFolder folder;
    std::ofstream(folder / "a.txt") << "text";
    setenv(kDocumentOpenerVariable, "/nonexistent/opener", 1);
    EXPECT_FALSE(OpenWithShell(folder / "a.txt", ""));
    unsetenv(kDocumentOpenerVariable);
}
