/*
 * Tests the cross-process named lock, which is kept as a lock file in a folder private to the
 * user. Each test points XDG_RUNTIME_DIR or TMPDIR at a scratch folder through small guards that
 * put the variable back when they go out of scope. Helper child processes try the same lock and
 * report through their exit code whether they got it. The cases cover ownership, release on
 * destruction or move, non-inheritance by children, escaping of names into file names, and the
 * checks that decide which folder may hold the lock files.
 */
#include "platform/NamedMutex.h"

#include "platform/Process.h"
#include "platform/tests/helpers/ProcessTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace platform::testing;

namespace {

// The process id keeps names apart between test runs going on at once, e.g. UniqueName("second")
// in process 1234 gives "pproc-second-1234".
std::string UniqueName(const char* what) {
    return std::string("pproc-") + what + "-" + std::to_string(getpid());
}

// What a second process is told: 0 owned, 3 already existed.
int LockInChild(const std::string& name) {
    auto child = Process::Start({ChildProgram(), "lock", name});
    // A child that cannot be started, or whose exit code cannot be had, gives -1, which matches
    // neither expected code.
    if (!child)
        return -1;
    auto code = child->Wait();
    return code ? *code : -1;
}

// A runtime folder as the session manager makes it: private to the user.
class RuntimeFolder {
public:
    explicit RuntimeFolder(const char* value) {
        // The folder is made 0700 first, because NamedMutex uses a runtime folder only when it is
        // private to the user.
        if (value)
            chmod(value, 0700);
        if (const char* old = getenv("XDG_RUNTIME_DIR"))
            m_old = old;
        if (value)
            setenv("XDG_RUNTIME_DIR", value, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    ~RuntimeFolder() {
        // A variable that was set but empty is unset, not restored, since an empty m_old cannot
        // tell the two apart.
        if (m_old.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", m_old.c_str(), 1);
    }

private:
    // The value XDG_RUNTIME_DIR had before the guard, empty if it was unset.
    std::string m_old;
};

} // namespace

TEST(NamedMutex, SecondHolderIsToldItExists) {
    ScratchFolder folder;
    RuntimeFolder runtime(folder.Path().c_str());
    const std::string name = UniqueName("second");

    {
        auto first = NamedMutex::Create(name);
        ASSERT_TRUE(first) << first.error().context;
        EXPECT_TRUE(first->Owned());
        EXPECT_FALSE(first->AlreadyExisted());

        // The lock is held here, so the child finds it taken and exits with 3.
        EXPECT_EQ(LockInChild(name), 3) << "another process";
        auto again = NamedMutex::Create(name);
        ASSERT_TRUE(again);
        // Creating the same name again in the holding process does not take the lock a second
        // time: it reports that the lock exists and does not own it.
        EXPECT_TRUE(again->AlreadyExisted()) << "this process again";
        EXPECT_FALSE(again->Owned());
    }
    // Both objects were destroyed at the closing brace, so the lock is free and the child gets it.
    EXPECT_EQ(LockInChild(name), 0) << "released with its object";
    // The child held it until it ended; now it is free again.
    auto after = NamedMutex::Create(name);
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->Owned());
}

TEST(NamedMutex, ChildrenDoNotInheritTheLock) {
    ScratchFolder folder;
    RuntimeFolder runtime(folder.Path().c_str());
    const std::string name = UniqueName("inherit");
    const std::string go = folder / "go";

    auto mutex = NamedMutex::Create(name);
    ASSERT_TRUE(mutex && mutex->Owned());
    // A child started while we hold the lock, still running after we let go.
    auto sibling = Process::Start({ChildProgram(), "wait-then-mark", go, folder / "mark"});
    ASSERT_TRUE(sibling);
    // Move-assigning a second mutex over the first releases the first lock; if the sibling had
    // inherited it, the child below would report 3 instead of 0.
    auto other = NamedMutex::Create(UniqueName("other"));
    ASSERT_TRUE(other);
    *mutex = std::move(*other); // lets go of the first lock

    EXPECT_EQ(LockInChild(name), 0);
    // The sibling is let go only after the check, so it was still running through all of it.
    Touch(go);
    EXPECT_TRUE(sibling->Wait());
}

TEST(NamedMutex, LockFileStaysInItsFolder) {
    ScratchFolder folder;
    RuntimeFolder runtime(folder.Path().c_str());
    struct Case {
        const char* name;
        std::string mutexName;
        std::string fileName;
    };
    // Case is kept, while slashes, backslashes, blanks, colons and a leading dot become %XX
    // escapes, so "../x/y" becomes "%2E.%2Fx%2Fy.lock" and cannot climb out of the folder.
    const Case cases[] = {
        {"plain", "Corvane", "Corvane.lock"},
        {"case kept", "corvane", "corvane.lock"},
        {"slashes and dots", "../x/y", "%2E.%2Fx%2Fy.lock"},
        {"blank and colon", "Global\\a b:c", "Global%5Ca%20b%3Ac.lock"},
    };
    for (const auto& c : cases) {
        auto mutex = NamedMutex::Create(c.mutexName);
        ASSERT_TRUE(mutex) << c.name << ": " << mutex.error().context;
        EXPECT_EQ(mutex->LockFile(), folder / c.fileName) << c.name;
        // The lock file is created on disk by Create itself, not only named.
        EXPECT_TRUE(Exists(mutex->LockFile())) << c.name;
    }
}

namespace {

class TempVariable {
public:
    // TMPDIR is unset on destruction, not restored to any earlier value.
    explicit TempVariable(const std::string& value) { setenv("TMPDIR", value.c_str(), 1); }
    ~TempVariable() { unsetenv("TMPDIR"); }
};

} // namespace

TEST(NamedMutex, WithoutRuntimeFolderUsesAPrivateFolder) {
    ScratchFolder temp;
    // With no runtime folder, the lock goes to a folder named corvane-<uid> under TMPDIR.
    RuntimeFolder runtime(nullptr);
    TempVariable tmpdir(temp.Path());
    auto mutex = NamedMutex::Create(UniqueName("private"));
    ASSERT_TRUE(mutex) << mutex.error().context;
    const std::string folder = temp / ("corvane-" + std::to_string(getuid()));
    EXPECT_EQ(std::filesystem::path(mutex->LockFile()).parent_path(), folder);
    struct stat info;
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    // The fallback folder is created 0700 and owned by the caller; lstat checks the folder itself,
    // not where a link would lead.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());
}

TEST(NamedMutex, RefusesAPrivateFolderOthersCanEnter) {
    ScratchFolder temp;
    RuntimeFolder runtime(nullptr);
    TempVariable tmpdir(temp.Path());
    const std::string folder = temp / ("corvane-" + std::to_string(getuid()));
    std::filesystem::create_directories(folder);
    // A fallback folder that others can enter is refused, so Create fails and no lock is made.
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    EXPECT_FALSE(NamedMutex::Create(UniqueName("open")));

    // A link in its place is refused too, even to a private folder.
    std::filesystem::remove(folder);
    const std::string elsewhere = temp / "elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    std::filesystem::create_directory_symlink(elsewhere, folder);
    // The link points at a folder that is 0700, yet Create still fails, so the check looks at the
    // path itself and does not follow links.
    EXPECT_FALSE(NamedMutex::Create(UniqueName("link")));
}

TEST(NamedMutex, RuntimeFolderIsUsedOnlyWhenPrivate) {
    ScratchFolder temp;
    TempVariable tmpdir(temp.Path());
    const std::string fallback = temp / ("corvane-" + std::to_string(getuid()));
    struct Case {
        const char* name;
        mode_t mode;
        bool link;
        bool used;
    };
    const Case cases[] = {
        {"private", 0700, false, true},
        {"open to the group", 0770, false, false},
        {"open to all", 0777, false, false},
        {"a link to a private folder", 0700, true, false},
    };
    // Each case gets a fresh parent folder, so a link from an earlier case cannot stand in the way
    // of the next.
    for (const auto& c : cases) {
        ScratchFolder runtimeParent;
        const std::string real = runtimeParent / "real";
        ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
        const std::string runtimePath = c.link ? runtimeParent / "link" : real;
        if (c.link)
            std::filesystem::create_directory_symlink(real, runtimePath);
        // The guard is given nullptr so that it saves the old value without running chmod; the
        // variable is set by hand, and the case's mode is applied afterwards, which the guard's
        // chmod to 0700 would otherwise undo.
        RuntimeFolder runtime(nullptr);
        setenv("XDG_RUNTIME_DIR", runtimePath.c_str(), 1);
        ASSERT_EQ(chmod(real.c_str(), c.mode), 0);
        auto mutex = NamedMutex::Create(UniqueName("runtime"));
        ASSERT_TRUE(mutex) << c.name << ": " << mutex.error().context;
        // Any runtime folder that is not private, or that is reached through a link, falls back to
        // the TMPDIR folder instead of failing.
        EXPECT_EQ(std::filesystem::path(mutex->LockFile()).parent_path(),
                  c.used ? runtimePath : fallback)
            << c.name;
    }
}
