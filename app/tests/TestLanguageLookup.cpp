/*
 * Checks where language lookups take their texts: the interface or notification module first, then
 * the program's own resources, then the caller's default. Modules are built from resource text in
 * memory and installed with SetLanguageModules, and the fixture releases them after each test so
 * the next one starts with the built-in language. An empty module string counts as missing, while
 * empty module data is still the module's; raw data is cut at its first zero, while named data
 * comes back whole.
 */
#include "app/language/LanguageLookup.h"
#include "app/language/LanguageModules.h"
#include "app/language/ProgramResources.h"
#include "app/tests/AppTestSupport.h"
#include "platform/ApplicationHome.h"
#include "ui/ResourceText.h"

#include <gtest/gtest.h>

namespace {

LanguageHandle Module(const std::string& text) {
    auto parsed = ui::ParseResourceText(text);
    // A parse failure is reported with its context, and the test goes on with an empty resource
    // set so later checks fail on their texts rather than stop on a bad value.
    EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error().context);
    return LanguageModule::FromResources(parsed.ok() ? std::move(*parsed) : ui::ResourceSet());
}

class LanguageLookupTest : public ::testing::Test {
protected:
    void TearDown() override { ReleaseLanguageModules(); }
};

const char* const kModule = R"(
string 228 "Module 228"
string 1003 ""
string 9001 "module only"
data 304 "module notice\x00after the zero"
data 309 ""
data IDR_REPORTVERIF "module template\x00with a zero"
)";

} // namespace

TEST_F(LanguageLookupTest, StringsFallBackFromModuleToProgramToDefault) {
    // Only an interface module is set, so every notification lookup below sees none.
    SetLanguageModules(Module(kModule), nullptr);
    struct Case {
        const char* name;
        std::string actual;
        std::string expected;
    } cases[] = {
        {"module has 228", LangString(228), "Module 228"},
        {"module lacks 229: the program's", LangString(229),
         "No se han encontrado firmas en el documento."},
        {"empty module string counts as missing", LangString(1003), "Salir"},
        {"missing everywhere: empty", LangString(9999), ""},
        {"missing everywhere: the default", LangStringOr(9999, "dflt"), "dflt"},
        {"module string beats the default", LangStringOr(228, "dflt"), "Module 228"},
        {"notification module none: the program's", NotifyStringOr(228, "dflt"),
         "La firma no es correcta."},
        {"ModuleStringOr: the module's", ModuleStringOr(InterfaceLanguageModule(), 9001, "d"),
         "module only"},
        {"ModuleStringOr never asks the program",
         ModuleStringOr(InterfaceLanguageModule(), 229, "d"), "d"},
        {"ModuleStringOr: empty counts as missing",
         ModuleStringOr(InterfaceLanguageModule(), 1003, "d"), "d"},
        {"ModuleStringOr with none", ModuleStringOr(nullptr, 228, "d"), "d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

TEST_F(LanguageLookupTest, NotificationLookupsUseTheNotificationModule) {
    // The reverse of the test above: interface lookups fall through to the program, notification
    // lookups reach the module.
    SetLanguageModules(nullptr, Module(kModule));
    EXPECT_EQ(NotifyStringOr(228, "d"), "Module 228");
    EXPECT_EQ(LangString(228), "La firma no es correcta.");
    EXPECT_EQ(NotifyData(304, "d"), "module notice");
    EXPECT_EQ(NotifyData(9999, "d"), "d");
}

TEST_F(LanguageLookupTest, RawDataIsCutAtTheFirstZeroAndAPresentModuleTextWins) {
    SetLanguageModules(Module(kModule), nullptr);
    EXPECT_EQ(LangData(304), "module notice");
    EXPECT_EQ(LangData(309), "") << "an empty raw resource of the module is still the module's";
    // The module has no 227, so the program's HTML page comes back.
    EXPECT_EQ(LangData(227).substr(0, 6), "<html>") << "the program's when the module lacks it";
    EXPECT_EQ(LangData(9999), "");
}

TEST_F(LanguageLookupTest, NamedDataComesWholeFromTheModuleThenTheProgram) {
    ASSERT_TRUE(AddProgramResourceText("data IDR_TESTONLY \"program bytes\"\n").ok());
    // Before any module is set, LangNamedData can only look in the program.
    EXPECT_EQ(LangNamedData("IDR_REPORTVERIF"), nullptr) << "the program holds no report template";

    SetLanguageModules(Module(kModule), nullptr);
    const std::string* bytes = LangNamedData("IDR_REPORTVERIF");
    ASSERT_NE(bytes, nullptr);
    // 15 bytes of text, the zero and 11 more make 27, so the embedded zero is kept.
    EXPECT_EQ(*bytes, std::string("module template\0with a zero", 27));
    ASSERT_NE(LangNamedData("IDR_TESTONLY"), nullptr);
    EXPECT_EQ(*LangNamedData("IDR_TESTONLY"), "program bytes");
    // With no module, ModuleNamedData gives the same result as the program's own data.
    EXPECT_EQ(ModuleNamedData(nullptr, "IDR_TESTONLY"), ProgramResources().Data("IDR_TESTONLY"));
}

TEST_F(LanguageLookupTest, TheViewerAddressComesFromTheDeploymentSettings) {
    apptest::TempFolder home;
    ASSERT_TRUE(platform::SetHomeOverride(home.Path()).ok());
    apptest::WriteFile(home / "jre/engine.properties",
                       "# deployment\nviewer.url = https://viewer.test/get\n");
    const std::string footer = NotifyData(308, "");
    // The override is cleared before the comparison, so a failing footer does not leave later
    // tests reading this temporary home.
    ASSERT_TRUE(platform::SetHomeOverride("").ok());

    // The footer opens with CRLF, thirty dashes and CRLF, then the notice that carries the
    // viewer.url value from engine.properties.
    const std::string lead = "\r\n" + std::string(30, '-') + "\r\n";
    EXPECT_EQ(
        footer,
        lead +
            "Este correo electrónico adjunta un documento firmado electrónicamente. Para comprobar "
            "la firma electrónica y visualizar correctamente el documento original firmado, puede "
            "utilizar la aplicación Vistora (https://viewer.test/get).");
}
