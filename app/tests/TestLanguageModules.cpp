/*
 * Checks how LoadLanguageModules picks the interface and notification modules from the ALIAS and
 * ALIASEXT entries of a settings file, and which language the window system is told. Each test
 * writes module files named by LanguageModulePath into a temporary folder and a settings file
 * beside them, then loads. A headless backend takes the window system's place and records its
 * language, and modules are released after each test.
 */
#include "app/language/LanguageLookup.h"
#include "app/language/LanguageModules.h"
#include "app/tests/AppTestSupport.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

using apptest::TempFolder;
using apptest::WriteFile;

namespace {

// A folder of modules whose string 228 names the module file, and a
// settings file to point at them.
class LanguageModulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both an "es" and an "ES" file exist, so the cases can show which spelling is loaded and
        // that es itself never is.
        for (const char* alias : {"es", "en", "ES", "fr"})
            WriteFile(LanguageModulePath(folder(), alias), std::string("string 316 \"") + alias +
                                                               "\"\nstring 228 \"228 from " +
                                                               alias + "\"\n");
    }
    void TearDown() override { ReleaseLanguageModules(); }

    std::string folder() const { return home / "language"; }

    // The settings file is rewritten on every call, so each case sees only its own text.
    LanguageChoice Load(const std::string& iniText) {
        WriteFile(home / "corvane.ini", iniText);
        return LoadLanguageModules(home / "corvane.ini", folder());
    }

    TempFolder home;
    ui::HeadlessBackend backend;
    // Members are built in order and torn down in reverse, so the backend outlives its
    // installation and the folder outlives both.
    ui::ScopedBackend installed{backend};
};

} // namespace

TEST_F(LanguageModulesTest, LoadingRule) {
    struct Case {
        const char* name;
        std::string ini;
        const char* interfaceText; // string 228 through LangString
        const char* notifyText;    // string 228 through NotifyStringOr
        bool sameHandle;
        const char* windowSystem; // the language the window system's own texts follow
    } cases[] = {
        {"no settings", "", "La firma no es correcta.", "La firma no es correcta.", true, "es"},
        {"ALIAS es never loads Corvane_es", "[LANGUAGE]\nALIAS=es\nALIASEXT=es\n",
         "La firma no es correcta.", "La firma no es correcta.", true, "es"},
        {"en/en: one module for both", "[LANGUAGE]\nALIAS=en\nALIASEXT=en\n", "228 from en",
         "228 from en", true, "en"},
        {"en/es: mails in the built-in language", "[LANGUAGE]\nALIAS=en\nALIASEXT=es\n",
         "228 from en", "La firma no es correcta.", false, "en"},
        {"es/fr: only the notification module", "[LANGUAGE]\nALIASEXT=fr\n",
         "La firma no es correcta.", "228 from fr", false, "es"},
        {"ES loads Corvane_ES", "[LANGUAGE]\nALIAS=ES\nALIASEXT=ES\n", "228 from ES", "228 from ES",
         true, "ES"},
        {"a missing module is none", "[LANGUAGE]\nALIAS=de\nALIASEXT=en\n",
         "La firma no es correcta.", "228 from en", false, "es"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each load, so the recorded language comes only from this case.
        backend.SetLanguage("");
        Load(c.ini);
        EXPECT_EQ(LangString(228), c.interfaceText);
        EXPECT_EQ(NotifyStringOr(228, "default"), c.notifyText);
        // Two empty handles also compare equal, which is why the built-in cases expect the same
        // handle.
        EXPECT_EQ(InterfaceLanguageModule() == NotificationLanguageModule(), c.sameHandle);
        EXPECT_EQ(backend.Language(), c.windowSystem);
    }
}

TEST_F(LanguageModulesTest, ChoiceKeepsTheAliasesAsWritten) {
    const LanguageChoice choice = Load("[LANGUAGE]\nALIAS=ES\n");
    // ALIAS keeps its capital spelling, and a missing ALIASEXT reads as es.
    EXPECT_EQ(choice.alias, "ES");
    EXPECT_EQ(choice.aliasExt, "es");
    ASSERT_TRUE(InterfaceLanguageModule());
    EXPECT_EQ(InterfaceLanguageModule()->Path(), LanguageModulePath(folder(), "ES"));
    // An ALIASEXT of es loads no notification module, so notifications use the built-in language.
    EXPECT_FALSE(NotificationLanguageModule());
}

TEST_F(LanguageModulesTest, ReleaseSetsBothToNone) {
    Load("[LANGUAGE]\nALIAS=en\nALIASEXT=fr\n");
    const LanguageHandle kept = InterfaceLanguageModule();
    ReleaseLanguageModules();
    EXPECT_FALSE(InterfaceLanguageModule());
    EXPECT_FALSE(NotificationLanguageModule());
    EXPECT_EQ(LangString(228), "La firma no es correcta.");
    // The released handle still answers with the en module's text, so whoever holds a handle keeps
    // that module usable after the release.
    EXPECT_EQ(kept->String(228) ? *kept->String(228) : "", "228 from en")
        << "a handle held elsewhere stays valid";
}

TEST_F(LanguageModulesTest, AMalformedModuleIsNone) {
    // The quote never closes, so parsing fails, the alias loads as none and the built-in text is
    // used.
    WriteFile(LanguageModulePath(folder(), "xx"), "string 228 \"unterminated\n");
    Load("[LANGUAGE]\nALIAS=xx\n");
    EXPECT_FALSE(InterfaceLanguageModule());
    EXPECT_EQ(LangString(228), "La firma no es correcta.");
}
