/*
 * Tests ClearReadOnlyBelow, which gives the owner write permission on entries below a root without
 * following links. Also tests MarkHiddenSystem, which sets the hidden and system attributes on FAT
 * volumes and reports NotSupported elsewhere without touching the mode.
 */
#include "platform/FileAttributes.h"
#include "platform/tests/ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(FileAttributes, ClearReadOnlyBelowGivesTheOwnerWriteBackWithoutFollowingLinks) {
    ScratchFolder scratch;
    ScratchFolder outside;
    fs::create_directories(scratch / "D/sub");
    ScratchFolder::Write(scratch / "D/a.txt", "a");
    ScratchFolder::Write(scratch / "D/sub/b.txt", "b");
    ScratchFolder::Write(scratch / "D/rw.txt", "c");
    ScratchFolder::Write(outside / "target.txt", "t");
    ::chmod((outside / "target.txt").c_str(), 0444);
    // The link inside the tree points at a read-only file outside it. That file must stay 0444,
    // which shows links are not followed.
    fs::create_symlink(outside / "target.txt", scratch / "D/link.txt");
    ::chmod((scratch / "D/a.txt").c_str(), 0444);
    ::chmod((scratch / "D/sub/b.txt").c_str(), 0400);
    ::chmod((scratch / "D/sub").c_str(), 0555);
    ::chmod((scratch / "D").c_str(), 0555);

    auto changed = platform::ClearReadOnlyBelow(scratch / "D");
    ASSERT_TRUE(changed.ok()) << changed.error().context;
    // Three entries change, and each change only adds the owner write bit: 0444 becomes 0644, 0400
    // becomes 0600, and 0555 on sub becomes 0755. rw.txt already had write permission, and the
    // root D itself stays at 0555.
    EXPECT_EQ(*changed, 3);
    struct Case {
        std::string path;
        unsigned mode;
    } cases[] = {{scratch / "D/a.txt", 0644}, {scratch / "D/sub/b.txt", 0600},
                 {scratch / "D/sub", 0755},   {scratch / "D/rw.txt", 0644},
                 {scratch / "D", 0555},       {outside / "target.txt", 0444}};
    for (const auto& c : cases)
        EXPECT_EQ(ScratchFolder::Mode(c.path), c.mode) << c.path;
    // A missing root is an error rather than zero changes.
    EXPECT_FALSE(platform::ClearReadOnlyBelow(scratch / "missing").ok());
}

TEST(FileAttributes, HiddenAndSystemAreLeftAloneOutsideFat) {
    ScratchFolder scratch;
    fs::create_directories(scratch / "jre");
    const unsigned before = ScratchFolder::Mode(scratch / "jre");
    auto outcome = platform::MarkHiddenSystem(scratch / "jre");
    ASSERT_TRUE(outcome.ok()) << outcome.error().context;
    EXPECT_EQ(*outcome, platform::AttributeOutcome::NotSupported);
    EXPECT_EQ(ScratchFolder::Mode(scratch / "jre"), before);
    // A missing path fails even where the attributes are unsupported.
    EXPECT_FALSE(platform::MarkHiddenSystem(scratch / "missing").ok());
}

// Needs a writable folder on a FAT volume, named by KELVORA_VFAT_DIR (this
// machine's kernel has no vfat, so the test is skipped here).
TEST(FileAttributes, HiddenAndSystemAreSetOnFat) {
    const char* fat = std::getenv("KELVORA_VFAT_DIR");
    if (!fat || !*fat)
        GTEST_SKIP() << "no FAT volume: set KELVORA_VFAT_DIR to a writable folder on one";
    const std::string folder = std::string(fat) + "/corvane-attribute-test";
    fs::create_directories(folder);
    auto outcome = platform::MarkHiddenSystem(folder);
    std::error_code ignored;
    // The folder is removed before the assertions, so a failing test leaves nothing behind on the
    // volume.
    fs::remove_all(folder, ignored);
    ASSERT_TRUE(outcome.ok()) << outcome.error().context;
    EXPECT_EQ(*outcome, platform::AttributeOutcome::Set);
}
