/*
 * Drives CDialogLanguage on the headless backend, with two dialog templates appended to the
 * program's resources. Creating a dialog keeps the template texts. Showing it replaces each
 * non-empty control text and the caption with the string of the same number, taken from the
 * installed module first and the program's table otherwise. Each test starts and ends with the
 * modules released, so only a test that calls SetLanguageModules sees module strings.
 */
#include "app/language/CDialogLanguage.h"
#include "app/language/LanguageModules.h"
#include "app/language/ProgramResources.h"
#include "ui/ResourceText.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace {

// A main-window-like template: its texts differ from the strings of the
// same numbers so that a translation is visible.
const char* const kTemplates = R"(
dialog 9100 "Template caption" 200 100
  button 1003 "Template exit" 5 5 50 14
  checkbox 1106 "template identification" 5 25 100 10
  edit 1050 "" 5 40 100 12
  label 9101 "no string anywhere" 5 60 100 8
  label 1118 "template drop text" 5 70 100 8
end
dialog 9200 "Other caption" 100 50
  button 1003 "Other exit" 5 5 50 14
end
)";

// A parse failure fails the test and still returns a module, one built from an empty resource set.
LanguageHandle Module(const std::string& text) {
    auto parsed = ui::ParseResourceText(text);
    EXPECT_TRUE(parsed.ok());
    return LanguageModule::FromResources(parsed.ok() ? std::move(*parsed) : ui::ResourceSet());
}

class CDialogLanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The templates are added before each test, and the release clears any module another test
        // left installed.
        ASSERT_TRUE(AddProgramResourceText(kTemplates).ok());
        ReleaseLanguageModules();
    }
    void TearDown() override { ReleaseLanguageModules(); }

    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
};

} // namespace

TEST_F(CDialogLanguageTest, ShowingAppliesTheBuiltInStringsAndKeepsTheRest) {
    CDialogLanguage dialog(9100);
    ASSERT_TRUE(dialog.CreateModeless().ok());
    EXPECT_EQ(dialog.Text(1003), "Template exit")
        << "nothing is translated before the window is shown";
    dialog.ShowWindow(true);

    struct Case {
        int control;
        const char* expected;
    } cases[] = {
        {1003, "Salir"},
        {1106, "Habilitar identificación web"},
        {1118, "Arrastre aquí los documentos que desee firmar o verificar"},
        {1050, ""},
        {9101, "no string anywhere"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialog.Text(c.control), c.expected) << "control " << c.control;
    EXPECT_EQ(dialog.Caption(), "Template caption")
        << "no caption string: the template caption stays";
    dialog.Destroy();
}

TEST_F(CDialogLanguageTest, ModuleStringsApplyAndRunTimeTextsAreReplacedOnTheNextShowing) {
    SetLanguageModules(Module("string 9100 \"Module caption\"\nstring 1003 \"Exit\"\nstring 1050 "
                              "\"not for empty controls\"\n"),
                       nullptr);
    CDialogLanguage dialog(9100);
    ASSERT_TRUE(dialog.CreateModeless().ok());
    dialog.ShowWindow(true);
    EXPECT_EQ(dialog.Caption(), "Module caption");
    EXPECT_EQ(dialog.Text(1003), "Exit");
    EXPECT_EQ(dialog.Text(1106), "Habilitar identificación web")
        << "missing in the module: the program's";
    EXPECT_EQ(dialog.Text(1050), "") << "controls with empty text are left alone";

    dialog.SetText(1003, "set at run time");
    dialog.SetText(9101, "also at run time");
    // The translation pass runs on showing, so a text set in between is overwritten wherever a
    // string of its number exists.
    dialog.ShowWindow(false);
    dialog.ShowWindow(true);
    EXPECT_EQ(dialog.Text(1003), "Exit");
    EXPECT_EQ(dialog.Text(9101), "also at run time") << "no string of that number: the text stays";
    dialog.Destroy();
}

TEST_F(CDialogLanguageTest, TranslateDialogWalksTheGivenTemplateOnly) {
    SetLanguageModules(Module("string 9200 \"Other translated\"\nstring 1106 \"Web ID\"\n"),
                       nullptr);
    CDialogLanguage dialog(9100);
    ASSERT_TRUE(dialog.CreateModeless().ok());
    // 9200's caption string and item list are applied to a dialog built from 9100. 1003 gets the
    // program's string because the module has none. 1106 keeps its template text even though the
    // module has a string for it.
    dialog.TranslateDialog(9200);
    EXPECT_EQ(dialog.Caption(), "Other translated");
    EXPECT_EQ(dialog.Text(1003), "Salir");
    EXPECT_EQ(dialog.Text(1106), "template identification")
        << "1106 is not an item of template 9200";

    dialog.TranslateDialog(9999); // no such template: nothing happens
    EXPECT_EQ(dialog.Caption(), "Other translated");
    dialog.Destroy();
}

// A number with no template still constructs a dialog: it keeps the number as its id and has no
// controls.
TEST_F(CDialogLanguageTest, ANumberWithoutTemplateGivesAnEmptyDialog) {
    CDialogLanguage dialog(9998);
    EXPECT_EQ(dialog.DialogNumber(), 9998);
    EXPECT_EQ(dialog.Id(), 9998);
    EXPECT_TRUE(dialog.Controls().empty());
}
