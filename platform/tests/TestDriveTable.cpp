/*
 * Checks the drive table that maps letters to folders. The tests cover reading a table file,
 * rejecting bad lines with their place, turning roots such as "C:\" into letters, typing roots,
 * and which file Load reads. They also cover letters given to mounted media and the table found on
 * this machine. Tables are built by Parse, ReadFile, FromMounts or Discover and queried through
 * drives, Find, Mask and TypeOf.
 */
#include "platform/DriveTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A local helper, separate from the shared one, whose Write also creates the parent folders that a
// nested name needs.
struct ScratchFolder {
    fs::path path;
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "drivetable-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path Write(const std::string& name, const std::string& text) const {
        fs::path file = path / name;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
        return file;
    }
};

} // namespace

TEST(DriveTable, ReadsATableFile) {
    ScratchFolder scratch;
    // Covers a comment, a blank line, leading and trailing blanks, a tab-separated line ending in
    // CRLF, a quoted folder with a blank, an optional fourth device field, and letters and types
    // in mixed case.
    auto file = scratch.Write("drives", "# test drives\n"
                                        "\n"
                                        "C:  auto       /\n"
                                        "  e:  Removable  \"/media/ana/MY STICK\"  /dev/sdb1  \n"
                                        "Z:\tremote\t/mnt/share\r\n"
                                        "R:  cdrom      /media/cdrom sr0\n");
    auto table = DriveTable::ReadFile(file.string());
    ASSERT_TRUE(table) << table.error().context;

    struct Case {
        char letter;
        std::optional<DriveType> type;
        const char* folder;
        const char* device;
    };
    // Listed by letter, not by file order, since the table turns C, E, Z, R into C, E, R, Z; type
    // auto reads as no type.
    const Case cases[] = {
        {'C', std::nullopt, "/", ""},
        {'E', DriveType::Removable, "/media/ana/MY STICK", "/dev/sdb1"},
        {'R', DriveType::CdRom, "/media/cdrom", "sr0"},
        {'Z', DriveType::Remote, "/mnt/share", ""},
    };
    ASSERT_EQ(table->drives().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const Drive& drive = table->drives()[i]; // kept in letter order
        EXPECT_EQ(drive.letter, c.letter) << c.letter;
        EXPECT_EQ(drive.type, c.type) << c.letter;
        EXPECT_EQ(drive.folder, c.folder) << c.letter;
        EXPECT_EQ(drive.device, c.device) << c.letter;
        EXPECT_EQ(table->Find(static_cast<char>(std::tolower(c.letter))), &drive) << c.letter;
    }
    // Each letter sets one bit at its distance from A: C is 2, E 4, R 17, Z 25.
    EXPECT_EQ(table->Mask(), (1u << 2) | (1u << 4) | (1u << 17) | (1u << 25));
    EXPECT_EQ(table->Find('D'), nullptr);
}

TEST(DriveTable, RejectsBadLinesNamingThem) {
    struct Case {
        const char* name;
        const char* text;
        const char* message; // part of the error text
    };
    // Each message starts with the name passed to Parse and the line number. A line needs three or
    // four fields. For a letter given twice, in either case, the later line is the one named.
    const Case cases[] = {
        {"no folder", "C: fixed\n", "t:1: expected"},
        {"too many fields", "C: fixed / sda1 extra\n", "t:1: expected"},
        {"not a letter", "C: fixed /\n1: fixed /x\n", "t:2: not a drive letter"},
        {"letter with path", "C:\\x fixed /\n", "t:1: not a drive letter"},
        {"unknown type", "C: floppy /\n", "t:1: unknown drive type"},
        {"noroot is no type for a drive", "C: noroot /\n", "t:1: unknown drive type"},
        {"relative folder", "C: fixed home/ana\n", "t:1: the folder must be absolute"},
        {"open quote", "C: fixed \"/a b\n", "t:1: unclosed quote"},
        {"twice", "C: fixed /\nc: fixed /tmp\n", "t:2: drive C: is defined twice"},
    };
    for (const auto& c : cases) {
        auto table = DriveTable::Parse(c.text, "t");
        ASSERT_FALSE(table) << c.name;
        EXPECT_NE(table.error().context.find(c.message), std::string::npos)
            << c.name << ": " << table.error().context;
    }
}

TEST(DriveTable, LetterOfRoot) {
    struct Case {
        const char* root;
        std::optional<char> letter;
    };
    // A bare letter, a letter with a colon, and either slash after the colon are accepted and
    // upper-cased; anything longer, a non-letter or a two-byte character is not.
    const Case cases[] = {
        {"C:\\", 'C'},
        {"d:\\", 'D'},
        {"D:", 'D'},
        {"z:/", 'Z'},
        {"a", 'A'},
        {"", std::nullopt},
        {"1:\\", std::nullopt},
        {"C:\\x", std::nullopt},
        {"CD", std::nullopt},
        {":\\", std::nullopt},
        {"\xC3\x91:\\", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveTable::LetterOfRoot(c.root), c.letter) << c.root;
}

TEST(DriveTable, TypesOfRoots) {
    ScratchFolder scratch;
    fs::create_directories(scratch.path / "c");
    auto table = DriveTable::Parse("C: auto " + (scratch.path / "c").string() + "\n" +
                                       "D: removable " + (scratch.path / "no-medium").string() +
                                       "\n" + "E: auto " + (scratch.path / "gone").string() + "\n" +
                                       "F: ramdisk " + scratch.path.string() + "\n",
                                   "t");
    ASSERT_TRUE(table) << table.error().context;
    struct Case {
        const char* root;
        DriveType expected;
    };
    // Auto types a missing folder as NoRootDir, the same answer as for a letter not in the table
    // or a path below a root.
    const Case cases[] = {
        {"D:\\", DriveType::Removable}, // a stated type holds without a medium
        {"e:\\", DriveType::NoRootDir}, // auto and its folder is missing
        {"F:", DriveType::RamDisk},        {"Q:\\", DriveType::NoRootDir},
        {"C:\\sub", DriveType::NoRootDir}, // not a root
    };
    for (const auto& c : cases)
        EXPECT_EQ(table->TypeOf(c.root), c.expected) << c.root;
    // What an existing folder is depends on this machine; it is some mounted type.
    DriveType c = table->TypeOf("C:\\");
    EXPECT_NE(c, DriveType::NoRootDir);
    EXPECT_NE(c, DriveType::Unknown);
}

TEST(DriveTable, LoadTakesTheNamedFileThenTheSettingsFile) {
    ScratchFolder scratch;
    auto named = scratch.Write("named", "K: fixed /\n");
    // Written here so that, once the named file is unset, Load falls back to this one under the
    // config folder set just below.
    scratch.Write("config/kelvora/drives", "S: remote /srv\n");
    ::setenv("XDG_CONFIG_HOME", (scratch.path / "config").c_str(), 1);

    ::setenv("KELVORA_DRIVES", named.c_str(), 1);
    auto table = DriveTable::Load();
    ASSERT_TRUE(table) << table.error().context;
    EXPECT_EQ(table->Mask(), 1u << ('K' - 'A'));

    ::unsetenv("KELVORA_DRIVES");
    table = DriveTable::Load();
    ASSERT_TRUE(table) << table.error().context;
    EXPECT_EQ(table->Mask(), 1u << ('S' - 'A'));

    // A table that was asked for and cannot be read is an error, not the system's drives.
    ::setenv("KELVORA_DRIVES", (scratch.path / "missing").c_str(), 1);
    EXPECT_FALSE(DriveTable::Load());
    ::unsetenv("KELVORA_DRIVES");
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(DriveTable, MountedRemovableMediaGetTheNextLetters) {
    // The mounts are the root, two removable devices, a second mount of one of them, a CD file
    // system and four mounts expected to get no letter.
    auto mounts =
        VolumeMountTable::Parse("27 1 254:0 / / rw - ext4 /dev/vda rw\n"
                                "40 27 8:17 / /media/ana/STICK rw - vfat /dev/sdb1 rw\n"
                                "41 27 8:17 / /home/ana/stick-again rw - vfat /dev/sdb1 rw\n"
                                "42 27 8:33 / /mnt/usb rw - exfat /dev/sdc1 rw\n"
                                "43 27 8:2 / /data rw - ext4 /dev/sda2 rw\n"
                                "44 27 11:0 / /run/media/ana/DISC rw - iso9660 /dev/sr0 rw\n"
                                "45 27 0:61 / /media rw - tmpfs tmpfs rw\n"
                                "46 27 0:62 / /mnt/share rw - nfs4 server:/export rw\n");
    // The predicate is called with the device name without its /dev/ part: /mnt/usb gets its
    // letter only through it, though its source reads /dev/sdc1.
    auto removable = [](const std::string& device) { return device == "sdb1" || device == "sdc1"; };
    DriveTable table = DriveTable::FromMounts(mounts, removable);

    struct Case {
        char letter;
        const char* folder;
    };
    // C: is the root, and the next letters follow mount order; no type is stated for any drive.
    const Case cases[] = {
        {'C', "/"},
        {'D', "/media/ana/STICK"}, // its bind mount gets no second letter
        {'E', "/mnt/usb"},         // removable wherever it is mounted
        {'F', "/run/media/ana/DISC"},
    };
    ASSERT_EQ(table.drives().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(table.drives()[i].letter, cases[i].letter) << cases[i].folder;
        EXPECT_EQ(table.drives()[i].folder, cases[i].folder) << cases[i].letter;
        EXPECT_EQ(table.drives()[i].type, std::nullopt) << cases[i].letter;
    }

    std::string many;
    // Thirty mounts under /media whose devices the predicate refuses, more than the letters C: to
    // Z: can hold.
    for (int i = 0; i < 30; ++i)
        many += std::to_string(50 + i) + " 27 0:" + std::to_string(70 + i) + " / /media/m" +
                std::to_string(i) + " rw - vfat stick" + std::to_string(i) + " rw\n";
    DriveTable full = DriveTable::FromMounts(VolumeMountTable::Parse(many), removable);
    // C: is counted though no line mounts /, so m0 to m22 fill D: to Z: and the last seven get
    // none; 0x3FFFFFC sets bits 2 to 25.
    EXPECT_EQ(full.drives().size(), 24u); // C: to Z:
    EXPECT_EQ(full.drives().back().folder, "/media/m22");
    EXPECT_EQ(full.Mask(), 0x3FFFFFCu);
}

TEST(DriveTable, DiscoveredTableHasTheRootAsC) {
    // Built from this machine's mounts, so the test checks only what any machine has: the root as
    // C:.
    DriveTable table = DriveTable::Discover();
    const Drive* c = table.Find('C');
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->folder, "/");
    EXPECT_FALSE(table.Mask() & 0x3u) << "A: and B: stay free";
}
