/*
 * Tests TIniEditor, which works out an INI file's full path from a FileLocation and a name, then
 * reads and writes typed entries by section and key. The fixture makes a random temp folder with a
 * windows subfolder, points WINDIR at that subfolder so Windows-folder names resolve inside the
 * scratch area, and has the editor work on test.ini through its absolute path. The tests trace
 * path resolution case by case, typed reads and their defaults, the exact text that writes
 * produce, erasing entries and sections, and section listing.
 */
#include "renewkit/TIniEditor.h"

#include "platform/ApplicationHome.h"
#include "platform/Environment.h"
#include "platform/Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace renewkit {
namespace {

namespace fs = std::filesystem;

class TIniEditorTest : public ::testing::Test {
protected:
    // A random number in the folder name keeps concurrent or leftover runs apart.
    void SetUp() override {
        fs::path path =
            fs::temp_directory_path() / ("renewkit-ini-" + std::to_string(std::random_device{}()));
        fs::create_directories(path / "windows");
        m_folder = path.string() + "/";
        // WINDIR is set before any path is resolved, so names sent to the Windows folder land in
        // m_folder/windows.
        ASSERT_TRUE(platform::WriteEnvironment("WINDIR", m_folder + "windows").ok());
        // With PathInFileName and a full path containing a dot, the name is used unchanged.
        m_editor.SetFileLocation(FileLocation::PathInFileName);
        m_editor.SetFileName(m_folder + "test.ini");
    }
    void TearDown() override { fs::remove_all(m_folder); }

    void WriteFile(const std::string& text) {
        // Binary mode keeps "\n" as written, so the exact-text check below sees no converted line
        // endings.
        std::ofstream(m_folder + "test.ini", std::ios::binary) << text;
    }
    std::string ReadFile() {
        std::ifstream file(m_folder + "test.ini", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string m_folder;
    TIniEditor m_editor;
};

// The program folder comes from the running test binary, so the ApplicationPath cases are checked
// against it.
TEST_F(TIniEditorTest, FullFileName) {
    std::string program = platform::FolderOf(*platform::ExecutablePath()) + "/";
    std::string windows = m_folder + "windows/";
    struct Case {
        const char* name;
        std::optional<FileLocation> location; // nullopt: never assigned
        std::string fileName;
        std::string expected;
    };
    // A drive letter or a dot anywhere in the name keeps it unchanged. Only a name with neither
    // gets ".INI", and a bare name without a folder goes to WINDIR. For example, "update" with
    // WindowsPath becomes windows/update.INI, while "x.ini" with PathInFileName keeps its name but
    // still goes to the Windows folder.
    const Case cases[] = {
        {"new editor behaves like PathInFileName", std::nullopt, "/etc/x.cfg", "/etc/x.cfg"},
        {"bare name without dot: Windows folder and .INI", FileLocation::WindowsPath, "update",
         windows + "update.INI"},
        {"drive letter and dot unchanged", FileLocation::WindowsPath, "C:conf.ini", "C:conf.ini"},
        {"drive letter unchanged with ApplicationPath", FileLocation::ApplicationPath, "D:/a/b.ini",
         "D:/a/b.ini"},
        {"leading slash below the program's folder", FileLocation::ApplicationPath, "/conf/app.ini",
         program + "conf/app.ini"},
        {"name below the program's folder", FileLocation::ApplicationPath, "app.ini",
         program + "app.ini"},
        {"a dot anywhere stops .INI", FileLocation::PathInFileName, "/opt/v1.2/settings",
         "/opt/v1.2/settings"},
        {"path without dot gets .INI", FileLocation::PathInFileName, "/opt/app/settings",
         "/opt/app/settings.INI"},
        {"bare name with PathInFileName goes to the Windows folder", FileLocation::PathInFileName,
         "x.ini", windows + "x.ini"},
    };
    for (const Case& c : cases) {
        TIniEditor editor;
        if (c.location)
            editor.SetFileLocation(*c.location);
        editor.SetFileName(c.fileName);
        EXPECT_EQ(editor.FullFileName(), c.expected) << c.name;
    }
}

TEST_F(TIniEditorTest, TypedReads) {
    WriteFile(
        "[S]\nyes1=yes\nyes2=YeS\nyesno=yesno\ntrue=TRUE\none=1\nzero=0\nint=42\nfraction=12.7\n"
        "negative=-3.9\nword=abc\nchar=xyz\nreal=2.5\nempty=\n");
    struct BoolCase {
        const char* key;
        bool defaultValue;
        bool expected;
    };
    // "yes" matches in any case, but "yesno" does not, so it reads false even with a default of
    // true. "1" is true and "0" is false. A missing key returns its default either way.
    const BoolCase bools[] = {
        {"yes1", false, true},   {"yes2", false, true},     {"yesno", true, false},
        {"true", false, true},   {"one", false, true},      {"zero", true, false},
        {"missing", true, true}, {"missing", false, false},
    };
    for (const BoolCase& c : bools)
        EXPECT_EQ(m_editor.ReadBool("S", c.key, c.defaultValue), c.expected) << c.key;

    struct IntCase {
        const char* key;
        int expected;
    };
    // Only the leading integer is read: 12.7 gives 12 and -3.9 gives -3, which truncates toward
    // zero. "abc" and a missing key both give the default 99.
    const IntCase ints[] = {
        {"int", 42}, {"fraction", 12}, {"negative", -3}, {"word", 99}, {"missing", 99}};
    for (const IntCase& c : ints)
        EXPECT_EQ(m_editor.ReadInt("S", c.key, 99), c.expected) << c.key;

    EXPECT_EQ(m_editor.ReadChar("S", "char", '?'), 'x');
    EXPECT_EQ(m_editor.ReadChar("S", "missing", '?'), '?');
    // An empty value is present, so ReadChar returns its first character '\0' rather than the
    // default.
    EXPECT_EQ(m_editor.ReadChar("S", "empty", '?'), '\0');
    EXPECT_DOUBLE_EQ(m_editor.ReadReal("S", "real", 0), 2.5);
    EXPECT_DOUBLE_EQ(m_editor.ReadReal("S", "word", 1.25), 1.25);
    // Section and key names match in any case. An empty section or key name always gives the
    // default.
    EXPECT_EQ(m_editor.ReadStr("s", "WORD", "d"), "abc");
    EXPECT_EQ(m_editor.ReadStr("", "word", "d"), "d");
    EXPECT_EQ(m_editor.ReadStr("S", "", "d"), "d");
}

TEST_F(TIniEditorTest, WritesAndErases) {
    m_editor.WriteBool("A", "b", true);
    m_editor.WriteInt("A", "i", -7);
    m_editor.WriteChar("A", "c", 'z');
    m_editor.WriteReal("A", "r", 0.1);
    m_editor.WriteStr("B", "s", "text");
    // A write with an empty section name leaves no trace in the file.
    m_editor.WriteStr("", "s", "nothing");
    // Each new section after the first is preceded by a blank line, true is written as "True", and
    // 0.1 is written as "0.1" and reads back as the same double.
    EXPECT_EQ(ReadFile(), "[A]\nb=True\ni=-7\nc=z\nr=0.1\n\n[B]\ns=text\n");
    EXPECT_DOUBLE_EQ(m_editor.ReadReal("A", "r", 5), 0.1);

    m_editor.EraseEntry("A", "i");
    // After an empty string is written, ReadStr returns the default, just as it does for the
    // erased entry.
    m_editor.WriteStr("A", "c", "");
    EXPECT_EQ(m_editor.ReadStr("A", "i", "gone"), "gone");
    EXPECT_EQ(m_editor.ReadStr("A", "c", "gone"), "gone");
    m_editor.EraseSection("B");
    // getSectionsNames appends to the vector without clearing it, so "kept" stays first, and B is
    // gone after EraseSection.
    std::vector<std::string> names{"kept"};
    m_editor.getSectionsNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "A"}));
}

TEST_F(TIniEditorTest, SectionNamesBeyondTheFirstBuffer) {
    std::string text;
    // The names Section0 to Section399 come to 3,890 characters (10×8 + 90×9 + 300×10). All of
    // them must come back, the last one last.
    for (int i = 0; i < 400; ++i)
        text += "[Section" + std::to_string(i) + "]\nk=v\n";
    WriteFile(text);
    std::vector<std::string> names;
    m_editor.getSectionsNames(names);
    ASSERT_EQ(names.size(), 400u);
    EXPECT_EQ(names.back(), "Section399");
}

TEST_F(TIniEditorTest, MissingFileGivesDefaults) {
    // A file that does not exist gives defaults and an empty section list, with no error raised.
    m_editor.SetFileName(m_folder + "none.ini");
    EXPECT_EQ(m_editor.ReadInt("S", "k", 5), 5);
    std::vector<std::string> names;
    m_editor.getSectionsNames(names);
    EXPECT_TRUE(names.empty());
}

} // namespace
} // namespace renewkit
