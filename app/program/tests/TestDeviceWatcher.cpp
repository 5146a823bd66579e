#include "app/program/DeviceWatcher.h"

#include "app/mainwindow/tests/MainWindowTestSupport.h"
#include "platform/FileVersion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace apptest;

// The target is replaced only when the source's version note is newer; a
// replaced watcher is asked to close ("/c") first; the target is started.
TEST(DeviceWatcher, InstallsAndReplacesByVersion) {
    enum Program { None, Old, New };
    struct Case {
        const char* name;
        Program source;
        Program target;
        WatcherInstall install;
        bool closeAsked;
        Program after;
    };
    const Case cases[] = {
        {"first install", New, None, WatcherInstall::Copied, false, New},
        {"newer source", New, Old, WatcherInstall::Replaced, true, New},
        {"older source", Old, New, WatcherInstall::Kept, false, New},
        {"same version", Old, Old, WatcherInstall::Kept, false, Old},
        {"no source", None, Old, WatcherInstall::Kept, false, Old},
        {"nothing at all", None, None, WatcherInstall::Skipped, false, None},
    };
    // Indexed by Program, so None maps to no file and is never copied.
    const char* programs[] = {nullptr, WATCHER_OLD, WATCHER_NEW};
    const fs::path base = fs::current_path() / "watcher-test";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so no earlier case's files remain.
        fs::remove_all(base);
        const std::string tools = (base / "bincv").string() + "/";
        const std::string documents = (base / "Documents").string();
        const std::string target = documents + "/Kelvora/tokenscout";
        const std::string log = (base / "watcher.log").string();
        fs::create_directories(tools);
        if (c.source != None)
            fs::copy_file(programs[c.source], tools + "tokenscout");
        if (c.target != None) {
            fs::create_directories(documents + "/Kelvora");
            fs::copy_file(programs[c.target], target);
        }
        ::setenv("WATCHER_LOG", log.c_str(), 1);

        const WatcherResult result = InstallDeviceWatcher(tools, documents);
        EXPECT_EQ(result.install, c.install);
        // The watcher is started exactly when a target exists after the install.
        EXPECT_EQ(result.started, c.after != None);
        if (c.after == None) {
            EXPECT_FALSE(fs::exists(target));
            continue;
        }
        const auto version = platform::ReadFileVersion(target);
        ASSERT_TRUE(version);
        EXPECT_EQ(version->Text(), c.after == New ? "2.0.0.0" : "1.0.0.0");
        // The close request (waited for), then the start (not waited for).
        const std::string started = std::string(c.after == New ? "2.0.0.0" : "1.0.0.0");
        std::vector<std::string> expected;
        // Only a replaced watcher is asked to close, and its log line shows the old version with
        // "/c".
        if (c.closeAsked)
            expected.push_back("1.0.0.0 /c");
        expected.push_back(started);
        // The log is polled until the expected number of lines appears, since the started watcher
        // writes its line on its own time.
        EXPECT_EQ(WaitForLines(log, expected.size()), expected);
    }
    ::unsetenv("WATCHER_LOG");
    fs::remove_all(base);
}

TEST(DeviceWatcher, NoDocumentsFolderNoInstall) {
    // An empty documents folder stops the install before any file is touched, whatever the tools
    // folder.
    const WatcherResult result = InstallDeviceWatcher("/nonexistent/", "");
    EXPECT_EQ(result.install, WatcherInstall::Skipped);
    EXPECT_FALSE(result.started);
}
