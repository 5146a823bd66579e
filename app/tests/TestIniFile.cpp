/*
 * Checks IniFile reading and writing against real files in a temporary folder: defaults when no
 * file exists, the key list of a section, the 254-byte value cut, and file creation on write. Each
 * test points an IniFile at its path with SetFile before any read or write. LastResult is checked
 * right after the call whose byte count it reports.
 */
#include "app/settings/IniFile.h"
#include "app/settings/SettingsKeys.h"
#include "app/tests/AppTestSupport.h"

#include <gtest/gtest.h>

using apptest::TempFolder;
using apptest::WriteFile;

TEST(IniFile, NoSettingsFileReadsEveryDefault) {
    TempFolder home;
    IniFile ini;
    // The jre folder is never created, so every read below must succeed with neither the file nor
    // its folder present.
    ini.SetFile(home / "jre/corvane.ini");
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        std::string expected;
    } cases[] = {
        {kSectionLanguage, kKeyAlias, kBuiltInAlias, "es"},
        {kSectionLanguage, kKeyAliasExt, kBuiltInAlias, "es"},
        {kSectionEnable, kKeyWebSignature, "", ""},
        {kSectionEnable, kKeyWebIdentification, "", ""},
        {kSectionProxy, kKeyProxyWindows, kDefaultProxyWindows, "1"},
        {kSectionPdfSignature, kKeyPdfAction, kDefaultPdfAction, "2"},
        {kSectionRenew, "0123456789", kDefaultRenewState, "0"},
    };
    // With no file, each GetValue returns the default it was given, so the expected column pins
    // the value of each default constant; an empty default comes back empty.
    for (const Case& c : cases)
        EXPECT_EQ(ini.GetValue(c.key, c.section, c.defaultValue), c.expected)
            << c.section << "/" << c.key;
    EXPECT_TRUE(ini.ListKeys(kSectionTools).empty());
    EXPECT_FALSE(std::filesystem::exists(ini.File())) << "reads must not create the file";
}

TEST(IniFile, ListKeysTakesTheTextBeforeTheFirstEqualsAndSkipsEmptyKeys) {
    TempFolder home;
    // "B" has no equals sign and still counts whole as a key, "=x" gives an empty key that is
    // dropped, and "C=a=b" is cut at its first equals sign; Z belongs to OTHER and must not
    // appear.
    WriteFile(home / "corvane.ini", "[TOOLS]\nA=1\nB\n=x\nC=a=b\n[OTHER]\nZ=1\n");
    IniFile ini;
    ini.SetFile(home / "corvane.ini");
    EXPECT_EQ(ini.ListKeys("TOOLS"), (std::vector<std::string>{"A", "B", "C"}));
    // Whichever side runs first, both hold the TOOLS keys only when the lowercase name finds the
    // same section.
    EXPECT_EQ(ini.Keys(), ini.ListKeys("tools")) << "section names are case-insensitive";
    EXPECT_TRUE(ini.ListKeys("MISSING").empty()) << "the list is emptied by every call";
}

TEST(IniFile, ListKeysReadsOnlyTheFirst2000BytesOfASection) {
    TempFolder home;
    // 300 entries "Knnn=vvvv" of 10 bytes each (with the zero): the buffer
    // holds 199 whole ones and the start of the 200th.
    std::string text = "[TOOLS]\n";
    for (int i = 0; i < 300; ++i)
        text += "K" + std::to_string(100 + i) + "=vvvv\n";
    WriteFile(home / "corvane.ini", text);
    IniFile ini;
    ini.SetFile(home / "corvane.ini");
    const auto& keys = ini.ListKeys("TOOLS");
    ASSERT_GE(keys.size(), 199u);
    ASSERT_LE(keys.size(), 200u);
    EXPECT_EQ(keys.front(), "K100");
    // Entry i has key K(100+i), so index 198, the 199th whole entry, is K298; the 200th may appear
    // cut or not at all.
    EXPECT_EQ(keys[198], "K298");
}

TEST(IniFile, ValuesAreCutTo254BytesWithoutSplittingACharacter) {
    TempFolder home;
    const std::string a254(254, 'a');
    struct Case {
        const char* name;
        std::string stored;
        std::string expected;
    } cases[] = {
        {"253 bytes", std::string(253, 'a'), std::string(253, 'a')},
        {"254 bytes", a254, a254},
        {"300 bytes", std::string(300, 'b'), std::string(254, 'b')},
        {"two-byte character across the cut", std::string(253, 'a') + "\xC3\xA9zz",
         std::string(253, 'a')},
        {"two-byte character ending at the cut", std::string(252, 'a') + "\xC3\xA9zz",
         std::string(252, 'a') + "\xC3\xA9"},
    };
    IniFile ini;
    ini.SetFile(home / "long.ini");
    // The cut keeps whole UTF-8 characters only: 253 'a' plus the two bytes of é would end at byte
    // 255, so é is dropped and 253 bytes remain; with 252 'a' it ends exactly at 254 and stays.
    for (const Case& c : cases) {
        ASSERT_TRUE(ini.PutValue(c.stored, "K", "S")) << c.name;
        EXPECT_EQ(ini.GetValue("K", "S"), c.expected) << c.name;
        // LastResult holds the byte count of the value just read, after the cut.
        EXPECT_EQ(ini.LastResult(), static_cast<long>(c.expected.size())) << c.name;
    }
    EXPECT_EQ(ini.GetValue("missing", "S", std::string(300, 'd')), std::string(254, 'd'))
        << "the default is cut as well";
}

TEST(IniFile, PutValueCreatesFileAndSectionAndAFailedWriteReturnsFalse) {
    TempFolder home;
    IniFile ini;
    ini.SetFile(home / "new.ini");
    EXPECT_TRUE(ini.PutValue("en", kKeyAlias, kSectionLanguage));
    EXPECT_EQ(ini.GetValue(kKeyAlias, kSectionLanguage, "es"), "en");
    EXPECT_EQ(apptest::ReadFile(home / "new.ini"), "[LANGUAGE]\nALIAS=en\n");

    // The folder does not exist, so the write fails and LastResult drops to 0.
    ini.SetFile(home / "no-such-folder/x.ini");
    EXPECT_FALSE(ini.PutValue("1", "K", "S"));
    EXPECT_EQ(ini.LastResult(), 0);
}
