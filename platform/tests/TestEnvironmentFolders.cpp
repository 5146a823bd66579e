/*
 * Tests how folders are chosen from the environment. TemporaryFolder takes $TEMP as it is only
 * when it is a private directory. Otherwise it makes a per-user "kelvora-<euid>" folder with mode
 * 0700 inside $TEMP, or inside $TMPDIR when $TEMP is unset or empty. PrivateTemporaryFolder
 * refuses with EPERM an existing entry of that name that is unfit. DocumentsFromUserDirs parses
 * user-dirs.dirs text, and DocumentsFolder falls back to ~/Documents and then to the home folder.
 */
#include "platform/EnvironmentFolders.h"

#include "ScopedEnvironment.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

TEST(EnvironmentFolders, TempIsTakenAsItIsOnlyWhenItIsPrivate) {
    // $TEMP private to us is the temporary folder itself; any other $TEMP
    // only holds our private folder, as $TMPDIR does.
    ScratchFolder scratch;
    // The expected per-user name is built from the effective uid. mkdir is filtered by the umask,
    // so the chmod calls that follow set exact modes; 01777 adds the sticky bit.
    const std::string own = "kelvora-" + std::to_string(::geteuid());
    ::mkdir((scratch / "private").c_str(), 0700);
    ::mkdir((scratch / "shared").c_str(), 01777);
    ::chmod((scratch / "shared").c_str(), 01777);
    ::mkdir((scratch / "group").c_str(), 0770);
    ::chmod((scratch / "group").c_str(), 0770);
    (void)::symlink((scratch / "private").c_str(), (scratch / "link").c_str());
    struct Case {
        const char* name;
        std::string temp;
        std::string folder;
    };
    // A private $TEMP comes back with a single trailing separator. A shared, group-writable,
    // symlinked or missing one gets the per-user folder appended. A link is not taken as-is even
    // when it points at a private folder.
    const Case cases[] = {
        {"private", scratch / "private", scratch / "private/"},
        {"private, with its separator", scratch / "private/", scratch / "private/"},
        {"shared like /tmp", scratch / "shared", scratch / ("shared/" + own + "/")},
        {"open to the group", scratch / "group", scratch / ("group/" + own + "/")},
        {"a link to a private folder", scratch / "link", scratch / ("link/" + own + "/")},
        {"missing", scratch / "missing", scratch / ("missing/" + own + "/")},
    };
    for (const auto& c : cases) {
        ScopedEnvironment env("TEMP", c.temp);
        const auto folder = TemporaryFolder();
        ASSERT_TRUE(folder.ok()) << c.name << ": " << folder.error().context;
        EXPECT_EQ(*folder, c.folder) << c.name;
        // Whichever branch was taken, the folder handed back must be owner-only.
        EXPECT_EQ(ScratchFolder::Mode(*folder), 0700u) << c.name;
    }
}

TEST(EnvironmentFolders, WithoutTempAPrivateFolderIsMade) {
    ScratchFolder scratch;
    ScopedEnvironment env("TEMP", std::nullopt);
    env.Set("TMPDIR", scratch.path());
    const std::string expected = scratch / ("kelvora-" + std::to_string(::geteuid())) + "/";

    // A umask of 0777 would strip every bit from a plain mkdir, so a 0700 result shows the mode is
    // set explicitly.
    const mode_t oldMask = ::umask(0777); // the folder must still be usable
    const auto first = TemporaryFolder();
    ::umask(oldMask);
    ASSERT_TRUE(first.ok()) << first.error().context;
    EXPECT_EQ(*first, expected);
    EXPECT_EQ(ScratchFolder::Mode(expected), 0700u);

    // A second call finds the folder it already made and returns the same path instead of failing
    // on it.
    const auto again = TemporaryFolder();
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, expected);

    // An empty $TEMP counts as unset, so $TMPDIR is used again.
    env.Set("TEMP", "");
    const auto emptyTemp = TemporaryFolder();
    ASSERT_TRUE(emptyTemp.ok());
    EXPECT_EQ(*emptyTemp, expected);
}

TEST(EnvironmentFolders, PrivateFolderThatIsNotOursIsRefused) {
    const std::string name = "kelvora-" + std::to_string(::geteuid());
    struct Case {
        const char* name;
        void (*prepare)(const std::string& place);
    };
    const Case cases[] = {
        {"link to another folder",
         [](const std::string& place) { (void)::symlink("/tmp", place.c_str()); }},
        {"open to others",
         [](const std::string& place) {
             ::mkdir(place.c_str(), 0700);
             ::chmod(place.c_str(), 0755);
         }},
        {"a plain file", [](const std::string& place) { ScratchFolder::Write(place, "x"); }},
        {"another user's folder",
         [](const std::string& place) {
             ::mkdir(place.c_str(), 0700);
             // Running as root, the folder is given to uid 65534; otherwise chown to uid 0 is
             // tried. When that fails, the chmod branch makes the folder unfit instead.
             if (::chown(place.c_str(), ::geteuid() == 0 ? 65534 : 0, static_cast<gid_t>(-1)) != 0)
                 ::chmod(place.c_str(), 0777); // cannot give it away: make it unfit another way
         }},
    };
    for (const auto& c : cases) {
        ScratchFolder scratch;
        c.prepare(scratch / name);
        // The parent is passed explicitly, so each case gets a fresh scratch parent holding only
        // the prepared entry.
        const auto folder = PrivateTemporaryFolder(scratch.path());
        ASSERT_FALSE(folder.ok()) << c.name;
        // Every kind of unfit entry gives EPERM, whether it is a link, a plain file or a folder
        // with the wrong owner or mode.
        EXPECT_EQ(folder.error().code, EPERM) << c.name;
    }
}

TEST(EnvironmentFolders, DocumentsEntryOfUserDirs) {
    struct Case {
        const char* name;
        const char* text;
        const char* documents;
    };
    // A leading $HOME is replaced by the given home, and a trailing slash is dropped. Lines
    // starting with # are skipped, leading blanks and a CR are tolerated, and the last entry wins.
    // A relative path or another variable such as $HOMEX gives an empty string.
    const Case cases[] = {
        {"home relative", "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n",
         "/home/ana/Docs"},
        {"absolute", "XDG_DOCUMENTS_DIR=\"/data/papers/\"\n", "/data/papers"},
        {"comment and blanks", "# XDG_DOCUMENTS_DIR=\"/no\"\n  XDG_DOCUMENTS_DIR=\"$HOME/Dok\"\r\n",
         "/home/ana/Dok"},
        {"last entry wins", "XDG_DOCUMENTS_DIR=\"/a\"\nXDG_DOCUMENTS_DIR=\"/b\"\n", "/b"},
        {"home itself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/ana"},
        {"relative is ignored", "XDG_DOCUMENTS_DIR=\"Documents\"\n", ""},
        {"other variable is not HOME", "XDG_DOCUMENTS_DIR=\"$HOMEX/d\"\n", ""},
        {"no entry", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentsFromUserDirs(c.text, "/home/ana"), c.documents) << c.name;
}

TEST(EnvironmentFolders, DocumentsFolderFallsBackToHome) {
    ScratchFolder home;
    ScopedEnvironment env("HOME", home.path());
    // XDG_CONFIG_HOME is cleared so that user-dirs.dirs is looked for under $HOME/.config.
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    ::mkdir((home / ".config").c_str(), 0755);

    // Neither an entry nor ~/Documents: the home.
    EXPECT_EQ(DocumentsFolder(), home.path());

    ::mkdir((home / "Documents").c_str(), 0755);
    EXPECT_EQ(DocumentsFolder(), home / "Documents");

    // An entry naming a missing folder is passed over; one naming a folder wins.
    ScratchFolder::Write(home / ".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    // The entry names Papers, which does not exist yet, so ~/Documents is still chosen.
    EXPECT_EQ(DocumentsFolder(), home / "Documents");
    ::mkdir((home / "Papers").c_str(), 0755);
    EXPECT_EQ(DocumentsFolder(), home / "Papers");

    // XDG_CONFIG_HOME says where user-dirs.dirs lies.
    ScratchFolder config;
    env.Set("XDG_CONFIG_HOME", config.path());
    EXPECT_EQ(UserConfigFolder(), config.path());
    // With the config folder moved to an empty scratch folder, the Papers entry is no longer read,
    // so Documents is chosen again.
    EXPECT_EQ(DocumentsFolder(), home / "Documents");
    env.Set("XDG_CONFIG_HOME", "relative/ignored");
    // A relative XDG_CONFIG_HOME is not used; $HOME/.config takes its place.
    EXPECT_EQ(UserConfigFolder(), home / ".config");
}
