/*
 * Tests TConfManager, which keeps updater settings either in an INI file (third constructor
 * argument 1) or in registry keys (0), both reached through the same calls. OpenSection("") opens
 * the main section, and any other name opens a per-application section. Reads return the given
 * default when a key is absent, and writes reach the backing store at once. The tests check how
 * the file or key name is built from the folder and the name, how typed values are read, and that
 * ListSections leaves out the main section.
 */
#include "renewkit/TConfManager.h"
#include "renewkit/tests/helpers/TestServers.h"

#include "platform/Environment.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

namespace renewkit::test {
namespace {

TEST(TConfManager, IniFileNamesAndSections) {
    ScratchFolder scratch;
    struct Case {
        std::string name;
        std::string file; // the file the store uses
    } cases[] = {
        {"upd", scratch / "cfg/upd.INI"},     // no dot anywhere: ".INI" appended
        {"upd.cfg", scratch / "cfg/upd.cfg"}, // kept as it is
    };
    for (const auto& c : cases) {
        // The third argument 1 selects the INI store, and OpenSection must come before Location
        // reports the file in use.
        TConfManager config(scratch / "cfg", c.name, 1);
        ASSERT_TRUE(config.OpenSection(""));
        EXPECT_EQ(config.Location(), c.file) << c.name;
    }
    // A dot in a folder name is a dot as well: the name stays unchanged.
    TConfManager dotted(scratch / "cfg.d", "upd", 1);
    dotted.OpenSection("");
    EXPECT_EQ(dotted.Location(), scratch / "cfg.d/upd");

    // The main section of upd.INI is [UPD], so it matches the store name "upd" with case ignored;
    // OpenSection("") reads Host=h from it.
    WriteFile(scratch / "cfg/upd.INI",
              "[UPD]\nHost=h\nPort=2121\nUseAuthentication=yes\n[A]\nDownVer=1.2\n[b]\n");
    TConfManager config(scratch / "cfg", "upd", 1);
    ASSERT_TRUE(config.OpenSection(""));
    EXPECT_EQ(config.ReadString("Host", "x"), "h");
    EXPECT_EQ(config.ReadInteger("Port", 21), 2121);
    // The value "yes" reads as true here.
    EXPECT_TRUE(config.ReadBool("UseAuthentication", false));
    EXPECT_EQ(config.ReadString("User", "dflt"), "dflt");
    std::vector<std::string> sections;
    config.ListSections(sections);
    // "b" is listed as it is written, lower case, and ListSections reports sections in file order.
    EXPECT_EQ(sections, (std::vector<std::string>{"A", "b"}))
        << "the main section, in any case, is left out";
    ASSERT_TRUE(config.OpenSection("A"));
    EXPECT_EQ(config.ReadString("DownVer", "1.0.0.0"), "1.2");
    // The write is checked in the file itself right after the call, so it is not held back until
    // the object is destroyed.
    config.WriteString("InstallVer", "1.1");
    EXPECT_NE(ReadFile(scratch / "cfg/upd.INI").find("InstallVer=1.1"), std::string::npos);
}

TEST(TConfManager, RegistryKeysJoinWithoutSeparator) {
    ScratchFolder scratch;
    // The platform registry is pointed at the scratch folder before any key is made.
    ASSERT_TRUE(platform::WriteEnvironment("KELVORA_REGISTRY_DIR", scratch.path()).ok());
    {
        auto main = platform::RegistryKey::Create("Software\\Kelvora\\Upd");
        ASSERT_TRUE(main.ok());
        ASSERT_TRUE(main->WriteString("Host", "h").ok());
        // The DWORD 2 is read below as true, so ReadBool does not require exactly 1.
        ASSERT_TRUE(main->WriteDword("UseAuthentication", 2).ok());
        ASSERT_TRUE(platform::RegistryKey::Create("Software\\Kelvora\\Upd\\App1").ok());
    }
    // Mode 0 selects the registry. The name "Upd\" ends in a backslash, so application "App1" is
    // joined straight on, giving Software\...\Upd\App1.
    TConfManager config("Software\\Kelvora", "Upd\\", 0);
    ASSERT_TRUE(config.OpenSection(""));
    EXPECT_EQ(config.ReadString("Host", "x"), "h");
    EXPECT_TRUE(config.ReadBool("UseAuthentication", false)) << "any non-zero number is true";
    EXPECT_EQ(config.ReadInteger("Port", 21), 21);
    std::vector<std::string> sections;
    config.ListSections(sections);
    EXPECT_EQ(sections, (std::vector<std::string>{"App1"}));
    ASSERT_TRUE(config.OpenSection("App1"));
    config.WriteString("DownVer", "1.5");
    auto app = platform::RegistryKey::Open("Software\\Kelvora\\Upd\\App1");
    ASSERT_TRUE(app.ok());
    // ReadString is called twice: once to check the result, then again to take the value.
    EXPECT_EQ(app->ReadString("DownVer").ok() ? *app->ReadString("DownVer") : "", "1.5");

    // Without a trailing "\" in the name, the application key is a sibling.
    TConfManager sibling("Software\\Kelvora", "Upd", 0);
    ASSERT_TRUE(sibling.OpenSection("X"));
    EXPECT_TRUE(platform::RegistryKey::Open("Software\\Kelvora\\UpdX").ok());
}

} // namespace
} // namespace renewkit::test
