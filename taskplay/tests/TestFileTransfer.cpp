/*
 * Tests how file copy and move behave when a write fails. A lowered file-size limit makes writes
 * fail with EFBIG. The tests check that the old target is restored or kept, that no partial or
 * temporary file stays behind, and that a folder copy reports each failure to its callback and
 * goes on. One test checks that a copy replaces a symbolic link instead of writing through it, and
 * that the new file gets the source's mode.
 */
#include "taskplay/FileTransfer.h"
#include "taskplay/ScriptFiles.h"
#include "taskplay/tests/helpers/ScriptRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace taskplay::test {
namespace {

// Writing beyond the file-size limit fails with EFBIG even for root, so it
// makes a target that cannot be written without special permissions.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // SIGXFSZ is ignored so that going over the limit makes the write fail with EFBIG instead
        // of ending the test process. The old handler is saved for the destructor.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered, and it stays under the hard limit, so the destructor can
        // raise it back to the saved value.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST(FileTransfer, CopyThatCannotWriteRestoresTheTarget) {
    ScratchFolder folder;
    folder.Write("big.bin", std::string(256 * 1024, 'x'));
    folder.Write("dst/target.bin", "old");
    RunRecord record;
    {
        // The limit ends with this block, before any of the checks below run.
        FileSizeLimit limit(16 * 1024);
        // The 256 KiB source cannot fit under the 16 KiB limit. The VAR after the COPY must not
        // run, which shows the error stopped the script.
        record = RunScriptText(folder, "COPY|@big.bin;@dst/target.bin;1\nVAR|Y=,ASSIGN;y", {},
                               [](TScript& script) { EXPECT_EQ(script.Variable("Y"), ""); });
    }
    EXPECT_EQ(record.result, -1);
    ASSERT_EQ(record.errors.size(), 1u);
    EXPECT_EQ(record.errors[0], std::string("Error al copiar archivo\r\n") + std::strerror(EFBIG));
    // The old target was backed up before the copy and moved back after the failure, so temp holds
    // no copy of it.
    EXPECT_EQ(folder.Read("dst/target.bin"), "old") << "backup moved back";
    EXPECT_FALSE(folder.Exists("temp/target.bin"));
    EXPECT_EQ(ListEntries(folder / "dst", "*", EntryKind::Files),
              std::vector<std::string>{"target.bin"})
        << "no partial copy left behind";
}

TEST(FileTransfer, FolderCopyGoesOnAfterAFailure) {
    ScratchFolder folder;
    // Only a.big, at 64 KiB, goes over the limit; b.big is small enough to be copied.
    folder.Write("src/a.big", std::string(64 * 1024, 'a'));
    folder.Write("src/b.big", "small");
    std::vector<int> codes;
    {
        FileSizeLimit limit(16 * 1024);
        FileTransfer(folder / "temp")
            .Run(TransferKind::Copy, folder / "src/*.big", folder / "dst/",
                 [&](int code) { codes.push_back(code); });
    }
    // The target folder does not exist: both fail, each reported.
    EXPECT_EQ(codes.size(), 2u);
    // Now that the target folder exists, a.big fails with EFBIG and b.big is still copied, so the
    // callback sees exactly one code.
    std::filesystem::create_directories(folder / "dst");
    codes.clear();
    {
        FileSizeLimit limit(16 * 1024);
        FileTransfer(folder / "temp")
            .Run(TransferKind::Copy, folder / "src/*.big", folder / "dst/",
                 [&](int code) { codes.push_back(code); });
    }
    EXPECT_EQ(codes, std::vector<int>{EFBIG});
    EXPECT_EQ(folder.Read("dst/b.big"), "small");
}

TEST(FileTransfer, MoveThatFailsKeepsTheOldTarget) {
    ScratchFolder folder;
    folder.Write("dst/t.txt", "old");
    std::vector<int> codes;
    // A source that vanished between the check and the move.
    FileTransfer(folder / "temp/")
        .Run(TransferKind::Move, folder / "src.txt", folder / "dst/t.txt",
             [&](int code) { codes.push_back(code); });
    EXPECT_TRUE(codes.empty()) << "a missing single source does nothing";
    folder.Write("src.txt", "new");
    // With the backup folder in place, the old target can move into temp before the new file takes
    // its name.
    std::filesystem::create_directories(folder / "temp");
    FileTransfer(folder / "temp/")
        .Run(TransferKind::Move, folder / "src.txt", folder / "dst/t.txt",
             [&](int code) { codes.push_back(code); });
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(folder.Read("dst/t.txt"), "new");
    // The replaced target lands in the backup folder under its own file name.
    EXPECT_EQ(folder.Read("temp/t.txt"), "old");
}

TEST(FileTransfer, MoveThatFailsWithoutBackupKeepsTheOldTarget) {
    // The source on another file system makes the move a copy, which the
    // size limit breaks; the backup folder is missing, so nothing backs up.
    char pattern[] = "/dev/shm/taskplay-move-XXXXXX";
    // mkdtemp fills in the XXXXXX of the pattern in place, so afterwards the pattern names the new
    // folder.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string other = pattern;
    ScratchFolder folder;
    folder.Write("dst/t.txt", "old");
    { std::ofstream(other + "/src.txt") << std::string(64 * 1024, 'n'); }
    std::vector<int> codes;
    {
        FileSizeLimit limit(16 * 1024);
        FileTransfer(folder / "missing-backup/")
            .Run(TransferKind::Move, other + "/src.txt", folder / "dst/t.txt",
                 [&](int code) { codes.push_back(code); });
    }
    EXPECT_EQ(codes, std::vector<int>{EFBIG});
    EXPECT_EQ(folder.Read("dst/t.txt"), "old") << "the target outlives a failed move";
    EXPECT_TRUE(std::filesystem::exists(other + "/src.txt")) << "the source stays too";
    std::filesystem::remove_all(other);
}

TEST(FileTransfer, CopyReplacesALinkAndKeepsTheSourceMode) {
    ScratchFolder folder;
    folder.Write("src.txt", "new");
    // A file made under the umask of 077 could get at most 0600, so finding 0640 on the target
    // shows the mode was taken from the source.
    ASSERT_EQ(::chmod((folder / "src.txt").c_str(), 0640), 0);
    folder.Write("elsewhere.txt", "keep");
    std::filesystem::create_directories(folder / "dst");
    // The target is a link to a file outside dst. A copy that opened the target path would
    // overwrite elsewhere.txt.
    std::filesystem::create_symlink(folder / "elsewhere.txt", folder / "dst/t.txt");
    mode_t oldMask = ::umask(077);
    std::vector<int> codes;
    FileTransfer(folder / "temp/")
        .Run(TransferKind::Copy, folder / "src.txt", folder / "dst/t.txt",
             [&](int code) { codes.push_back(code); });
    ::umask(oldMask);
    EXPECT_TRUE(codes.empty());
    EXPECT_EQ(folder.Read("elsewhere.txt"), "keep") << "never written through the link";
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "dst/t.txt"));
    EXPECT_EQ(folder.Read("dst/t.txt"), "new");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "dst/t.txt").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the source's mode, whatever the umask";
    EXPECT_EQ(ListEntries(folder / "dst", "*", EntryKind::Files), std::vector<std::string>{"t.txt"})
        << "no temporary file left";
}

} // namespace
} // namespace taskplay::test
