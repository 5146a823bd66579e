#include "platform/ReplacementFile.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

unsigned ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
}

size_t EntriesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++count;
    return count;
}

} // namespace

TEST(ReplacementFile, ModesOfNewAndReplacedFiles) {
    // A new file follows the user's umask; a replaced one keeps its mode; a
    // private one is 0600 whatever the umask.
    struct Case {
        const char* name;
        mode_t umask;
        int existingMode; // -1: no file yet
        FileAccess access;
        unsigned expected;
    };
    const Case cases[] = {
        {"new shared, umask 022", 022, -1, FileAccess::Shared, 0644},
        {"new shared, umask 077", 077, -1, FileAccess::Shared, 0600},
        {"new shared, umask 002", 002, -1, FileAccess::Shared, 0664},
        {"new private, umask 000", 0, -1, FileAccess::Private, 0600},
        {"new private, umask 077", 077, -1, FileAccess::Private, 0600},
        {"replaced keeps its mode", 077, 0640, FileAccess::Shared, 0640},
        {"replaced keeps its mode under 022", 022, 0664, FileAccess::Shared, 0664},
        {"a key is private even over an open file", 0, 0644, FileAccess::Private, 0600},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        const std::string target = folder / "out.bin";
        if (c.existingMode >= 0) {
            ScratchFolder::Write(target, "old");
            ::chmod(target.c_str(), static_cast<mode_t>(c.existingMode));
        }
        const mode_t oldMask = ::umask(c.umask);
        auto file = ReplacementFile::Create(target, c.access);
        ::umask(oldMask);
        ASSERT_TRUE(file) << c.name << ": " << file.error().context;
        ASSERT_TRUE(file->Write("new"));
        ASSERT_TRUE(file->Commit()) << c.name;
        EXPECT_EQ(ScratchFolder::Read(target), "new") << c.name;
        EXPECT_EQ(ModeOf(target), c.expected) << c.name;
        EXPECT_EQ(EntriesIn(folder.path()), 1u) << c.name << ": no temporary file left";
    }
}

TEST(ReplacementFile, AWriterGivenADuplicateDescriptorClosesItAndTheCommitStillFlushes) {
    ScratchFolder folder;
    const std::string target = folder / "signed.pdf";
    ScratchFolder::Write(target, "old");
    auto file = ReplacementFile::Create(target, FileAccess::Shared);
    ASSERT_TRUE(file);
    const int duplicate = file->DuplicateDescriptor();
    ASSERT_GE(duplicate, 0);
    EXPECT_NE(duplicate, file->Descriptor());
    EXPECT_NE(::fcntl(duplicate, F_GETFD) & FD_CLOEXEC, 0) << "not inherited by programs run";
    std::FILE* stream = ::fdopen(duplicate, "wb");
    ASSERT_NE(stream, nullptr);
    std::fputs("from the engine", stream);
    std::fclose(stream); // closes the duplicate, not the file's own descriptor
    EXPECT_EQ(ScratchFolder::Read(target), "old");
    ASSERT_TRUE(file->Commit());
    EXPECT_EQ(ScratchFolder::Read(target), "from the engine");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);
}

TEST(ReplacementFile, LinksAreReplacedNeverFollowed) {
    ScratchFolder folder;
    ScratchFolder::Write(folder / "victim", "keep");
    const std::string target = folder / "out.p12";
    std::filesystem::create_symlink(folder / "victim", target);
    // The name the old writer used, laid as a trap.
    std::filesystem::create_symlink(folder / "victim", target + ".~part");
    auto file = ReplacementFile::Create(target, FileAccess::Private);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write("key"));
    ASSERT_TRUE(file->Commit());
    EXPECT_EQ(ScratchFolder::Read(folder / "victim"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(ScratchFolder::Read(target), "key");
}

TEST(ReplacementFile, AbandonedFilesLeaveTheTargetAsItWas) {
    ScratchFolder folder;
    const std::string target = folder / "doc.txt";
    ScratchFolder::Write(target, "old");
    {
        auto file = ReplacementFile::Create(target, FileAccess::Shared);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->Write("half"));
        EXPECT_EQ(EntriesIn(folder.path()), 2u);
    }
    EXPECT_EQ(ScratchFolder::Read(target), "old");
    EXPECT_EQ(EntriesIn(folder.path()), 1u);

    auto missing = ReplacementFile::Create(folder / "no/such/doc.txt", FileAccess::Shared);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST(ReplacementFile, CopyOverFileKeepsTheSourceMode) {
    ScratchFolder folder;
    ScratchFolder::Write(folder / "src", std::string(200000, 's'));
    ::chmod((folder / "src").c_str(), 0750);
    ScratchFolder::Write(folder / "dst", "old");
    ASSERT_TRUE(CopyOverFile(folder / "src", folder / "dst"));
    EXPECT_EQ(ScratchFolder::Read(folder / "dst"), std::string(200000, 's'));
    EXPECT_EQ(ModeOf(folder / "dst"), 0750u);

    const auto fromFolder = CopyOverFile(folder.path(), folder / "dst");
    ASSERT_FALSE(fromFolder);
    EXPECT_EQ(fromFolder.error().code, EISDIR);
}
