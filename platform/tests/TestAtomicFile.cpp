/*
 * Checks whole-file reading and atomic replacement: a large read comes back intact, new and
 * replaced files get modes from the umask and the access asked for, and a failed write leaves
 * nothing behind.
 */
#include "platform/AtomicFile.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace platform;

TEST(AtomicFile, ReadsWholeFilesAndReportsMissingOnes) {
    ScratchFolder folder;
    const std::string big(200000, 'x');
    // With 200000 bytes and a NUL before the end, a read that stopped at a buffer's size or at the
    // first zero byte would fail the comparison.
    ScratchFolder::Write(folder / "big", big + std::string("\0end", 4));
    const auto text = ReadWholeFile(folder / "big");
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, big + std::string("\0end", 4));

    const auto missing = ReadWholeFile(folder / "missing");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST(AtomicFile, ModesOfNewAndReplacedFiles) {
    ScratchFolder folder;
    struct Case {
        const char* name;
        mode_t umask;
        int existingMode; // -1: no file yet
        FileAccess access;
        unsigned expected;
    };
    // A new shared file gets 0666 less the umask, so 0666 & ~077 = 0600. A new private one gets
    // 0600 whatever the umask. An existing file keeps its mode unless private access clears its
    // group and other bits, as in 0664 to 0600.
    const Case cases[] = {
        {"new shared under 022", 022, -1, FileAccess::Shared, 0644},
        {"new shared under 077", 077, -1, FileAccess::Shared, 0600},
        {"new shared under 007", 007, -1, FileAccess::Shared, 0660},
        {"new private", 0, -1, FileAccess::Private, 0600},
        {"existing mode kept", 077, 0640, FileAccess::Shared, 0640},
        {"existing executable kept", 077, 0755, FileAccess::Shared, 0755},
        {"private tightens", 0, 0664, FileAccess::Private, 0600},
        {"private keeps owner bits", 0, 0700, FileAccess::Private, 0700},
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        if (c.existingMode >= 0) {
            ScratchFolder::Write(path, "old");
            ::chmod(path.c_str(), static_cast<mode_t>(c.existingMode));
        }
        // The umask is changed only around the write and then restored, so the old files written
        // above and any later tests see the process's own umask.
        const mode_t oldMask = ::umask(c.umask);
        const auto written = WriteFileAtomically(path, "new", c.access);
        ::umask(oldMask);
        ASSERT_TRUE(written.ok()) << c.name << ": " << written.error().context;
        EXPECT_EQ(ScratchFolder::Read(path), "new") << c.name;
        EXPECT_EQ(ScratchFolder::Mode(path), c.expected) << c.name;
    }
    EXPECT_EQ(folder.EntryCount(), std::size(cases)) << "temporary files left behind";
}

TEST(AtomicFile, FailureLeavesNoTrace) {
    ScratchFolder folder;
    const auto intoMissingFolder = WriteFileAtomically(folder / "no/such/file", "x");
    ASSERT_FALSE(intoMissingFolder.ok());
    EXPECT_EQ(intoMissingFolder.error().code, ENOENT);

    ::mkdir((folder / "dir").c_str(), 0755);
    EXPECT_FALSE(WriteFileAtomically(folder / "dir", "x").ok());
    // One entry, the folder made above: no temporary file was left beside the refused target.
    EXPECT_EQ(folder.EntryCount(), 1u);
}
