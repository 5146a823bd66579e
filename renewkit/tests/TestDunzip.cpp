// libdunzip.so loaded by path, as renewkit loads it.
#include "renewkit/dunzip/Dunzip.h"
#include "renewkit/tests/helpers/TestServers.h"

#include "platform/Module.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace renewkit::test {
namespace {

// A ZIP file with exactly these member names (Python's zipfile keeps names
// as given, unlike the zip tool).
void MakeZip(const std::string& path, const std::vector<std::string>& names) {
    std::string script = "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                         "    for n in sys.argv[2:]: z.writestr(n, 'data of ' + n)\n";
    std::vector<std::string> arguments = {"/usr/bin/python3", "-c", script, path};
    arguments.insert(arguments.end(), names.begin(), names.end());
    ASSERT_EQ(RunTool(arguments), 0);
}

TEST(Dunzip, MembersStayInsideTheDestination) {
    auto library = platform::Module::Load(std::string(RENEWKIT_LIBRARY_FOLDER) + "/libdunzip.so");
    ASSERT_TRUE(library.ok()) << library.error().context;
    auto dunzip = library->Find<DunzipFunction>("dunzip");
    ASSERT_TRUE(dunzip.ok());

    struct Case {
        const char* name;
        std::vector<std::string> members;
        int32_t expected;
    } cases[] = {
        {"plain", {"update.scr", "sub/dir/file.txt", "./dot.txt"}, DUNZIP_OK},
        {"parent", {"ok.txt", "../escaped.txt"}, DUNZIP_E_UNSAFE},
        {"parent inside", {"a/../../escaped.txt"}, DUNZIP_E_UNSAFE},
        {"absolute", {"/tmp/escaped.txt"}, DUNZIP_E_UNSAFE},
        {"backslashes", {"..\\escaped.txt"}, DUNZIP_E_UNSAFE},
        {"drive", {"C:escaped.txt"}, DUNZIP_E_UNSAFE},
    };
    for (const auto& c : cases) {
        ScratchFolder scratch;
        std::string zip = scratch / "update.zip";
        MakeZip(zip, c.members);
        fs::create_directories(scratch / "v");
        // A link planted in the destination is replaced, never written through.
        fs::create_symlink(scratch / "outside.txt", scratch / "v/update.scr");
        DunzipCommand command{};
        command.size = sizeof command;
        command.action = DUNZIP_EXTRACT;
        command.zipFile = zip.c_str();
        command.filePattern = "\"*.*\"";
        std::string destination = scratch / "v";
        command.destination = destination.c_str();
        command.overwrite = command.quiet = command.recurse = 1;
        EXPECT_EQ((*dunzip)(&command), c.expected) << c.name << ": " << command.errorText;
        EXPECT_FALSE(fs::exists(scratch / "escaped.txt")) << c.name;
        EXPECT_FALSE(fs::exists(scratch / "outside.txt")) << c.name;
        if (c.expected == DUNZIP_OK) {
            EXPECT_EQ(ReadFile(scratch / "v/sub/dir/file.txt"), "data of sub/dir/file.txt")
                << c.name;
            EXPECT_EQ(ReadFile(scratch / "v/update.scr"), "data of update.scr") << c.name;
            EXPECT_FALSE(fs::is_symlink(scratch / "v/update.scr")) << c.name;
        } else {
            EXPECT_TRUE(fs::is_symlink(scratch / "v/update.scr"))
                << c.name << ": nothing was written";
            EXPECT_FALSE(fs::exists(scratch / "v/ok.txt")) << c.name;
        }
    }

    DunzipCommand wrongSize{};
    wrongSize.size = 12;
    EXPECT_EQ((*dunzip)(&wrongSize), DUNZIP_E_ARGUMENT);
    ScratchFolder scratch;
    WriteFile(scratch / "bad.zip", "PK not really");
    DunzipCommand damaged{};
    damaged.size = sizeof damaged;
    damaged.action = DUNZIP_EXTRACT;
    std::string bad = scratch / "bad.zip";
    damaged.zipFile = bad.c_str();
    damaged.destination = scratch.path().c_str();
    EXPECT_EQ((*dunzip)(&damaged), DUNZIP_E_OPEN) << damaged.errorText;
}

} // namespace
} // namespace renewkit::test
