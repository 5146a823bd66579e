// The extractor's reports; its safety rules are tested through libdunzip.so
// (renewkit/tests/TestDunzip.cpp) and devprep's install.
#include "platform/ProcessCapture.h"
#include "platform/ZipExtraction.h"
#include "platform/tests/ScratchFolder.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Names and the total are logged in order, but progress is only summed, so the test compares the
// sum and not how bytes were split into calls.
struct Recorder : platform::ZipExtractObserver {
    void TotalSize(uint64_t bytes) override { events.push_back("total " + std::to_string(bytes)); }
    void NewFile(const std::string& name) override { events.push_back("file " + name); }
    void Progress(uint64_t bytes) override { done += bytes; }
    std::vector<std::string> events;
    uint64_t done = 0;
};

// Builds the archive with python3's zipfile module. It holds a folder entry a/, 100000 bytes in
// a/one.txt, 7 in two.bin and 5 in three.txt.
void MakeZip(const std::string& path) {
    char output[256];
    ASSERT_EQ(platform::RunAndCapture(
                  {"/usr/bin/python3", "-c",
                   "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                   "    z.writestr('a/', '')\n    z.writestr('a/one.txt', 'x' * 100000)\n"
                   "    z.writestr('two.bin', 'y' * 7)\n    z.writestr('three.txt', 'z' * 5)\n",
                   path},
                  output, sizeof output),
              0);
}

TEST(ZipExtraction, ReportsTheTotalEveryFileAndEveryByte) {
    ScratchFolder scratch;
    MakeZip(scratch / "p.zip");
    // With "*.*" the total is 100000 + 7 + 5 = 100012, and the folder entry a/ gets no file event.
    // "*.txt" drops two.bin, giving 100000 + 5 = 100005.
    struct Case {
        const char* pattern;
        std::vector<std::string> events;
        uint64_t done;
    } cases[] = {
        {"*.*", {"total 100012", "file a/one.txt", "file two.bin", "file three.txt"}, 100012},
        {"*.txt", {"total 100005", "file a/one.txt", "file three.txt"}, 100005},
    };
    for (const auto& c : cases) {
        ScratchFolder out;
        Recorder recorder;
        platform::ZipExtractOptions options;
        options.pattern = c.pattern;
        auto result = platform::ExtractZip(scratch / "p.zip", out.path(), options, &recorder);
        ASSERT_TRUE(result.ok()) << result.error().context;
        EXPECT_EQ(recorder.events, c.events) << c.pattern;
        EXPECT_EQ(recorder.done, c.done) << c.pattern;
        // a/one.txt matches both patterns, so it is checked in each fresh output folder.
        EXPECT_EQ(ScratchFolder::Read(out / "a/one.txt").size(), 100000u);
    }
}

TEST(ZipExtraction, AHeldArchiveIsTheFileThatWasNamed) {
    ScratchFolder scratch;
    MakeZip(scratch / "p.zip");
    // The test requires that Open holds the file itself, so that a later replacement at the same
    // name does not change what Extract reads.
    auto held = platform::ZipArchiveFile::Open(scratch / "p.zip");
    ASSERT_TRUE(held.ok());
    // The name now leads to something else: the held file is still unpacked.
    ScratchFolder::Write(scratch / "other", "not a zip");
    // rename swaps the directory entry to the non-zip file, while the held archive still refers to
    // the old one.
    std::filesystem::rename(scratch / "other", scratch / "p.zip");
    ScratchFolder out;
    ASSERT_TRUE(held->Extract(out.path(), {}).ok());
    EXPECT_EQ(ScratchFolder::Read(out / "two.bin"), "yyyyyyy");
    // A fresh ExtractZip opens whatever now has the name, a text file, and fails with kZipOpen.
    auto notZip = platform::ExtractZip(scratch / "p.zip", out.path(), {});
    ASSERT_FALSE(notZip.ok());
    EXPECT_EQ(notZip.error().code, platform::kZipOpen);
    // A missing file fails at Open, before any extraction.
    EXPECT_FALSE(platform::ZipArchiveFile::Open(scratch / "missing.zip").ok());
}

} // namespace
