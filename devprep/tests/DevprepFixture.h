#pragma once
// A scratch world for devprep's tests: a drive table file naming folders as
// drives, a stand-in for /dev/disk with volume labels, and the program's
// folder where corvane.zip and libfffs.so may lie.

#include "devprep/DevprepResources.h"
#include "devprep/TForm1.h"
#include "platform/ProcessCapture.h"
#include "platform/tests/ScopedEnvironment.h"
#include "platform/tests/ScratchFolder.h"
#include "ui/headless/HeadlessBackend.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace devprep::test {

namespace fs = std::filesystem;

class DevprepFixture : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(scratch / "disk/by-label");
        fs::create_directories(scratch / "program");
        environment.Set("KELVORA_DISK_DIR", scratch / "disk");
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
    }

    // Lines of the drive table ("E: removable FOLDER /dev/sdz1").
    void Drives(const std::string& table) { ScratchFolder::Write(scratch / "drives", table); }
    // A removable drive at scratch/<name> with that volume label.
    std::string Stick(const std::string& name, const std::string& label, const std::string& dev) {
        fs::create_directories(scratch / name);
        fs::create_symlink("../../" + dev, scratch / ("disk/by-label/" + label));
        return scratch / name;
    }

    // A ZIP file whose members have exactly these names and contents.
    static void MakeZip(const std::string& path,
                        const std::vector<std::pair<std::string, std::string>>& members) {
        std::vector<std::string> arguments = {
            "/usr/bin/python3", "-c",
            "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as "
            "z:\n"
            "    for i in range(2, len(sys.argv), 2): z.writestr(sys.argv[i], sys.argv[i + 1])\n",
            path};
        for (const auto& [name, bytes] : members) {
            arguments.push_back(name);
            arguments.push_back(bytes);
        }
        char output[512];
        ASSERT_EQ(platform::RunAndCapture(arguments, output, sizeof output), 0) << output;
    }
    void Package(const std::vector<std::pair<std::string, std::string>>& members) {
        MakeZip(scratch / "program/corvane.zip", members);
    }

    TForm1Setup Setup(std::vector<std::string> arguments = {}) {
        TForm1Setup setup;
        setup.programFolder = scratch / "program";
        setup.arguments = std::move(arguments);
        const std::string table = scratch / "drives";
        setup.loadDrives = [table] { return platform::DriveTable::ReadFile(table); };
        return setup;
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& record : backend.Messages())
            texts.push_back(record.request.text);
        return texts;
    }

    // Every regular file below folder, relative path -> contents.
    static std::map<std::string, std::string> FilesBelow(const std::string& folder) {
        std::map<std::string, std::string> files;
        for (auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[fs::relative(entry.path(), folder).string()] =
                    ScratchFolder::Read(entry.path());
        return files;
    }

    ScratchFolder scratch;
    ScopedEnvironment environment;
    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
};

} // namespace devprep::test
