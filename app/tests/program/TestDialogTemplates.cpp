// Every dialog template of the program, under Qt off screen, in the built-in
// language and in English: the keyboard walks the controls in the template's
// order starting at the first control, every control a person can reach has
// a name a screen reader says, no two "&" mnemonics of a dialog share a
// letter, English has a text for every visible text, and no text needs more
// room than its control gives it.
// The 2x case runs the same table at twice the device pixel ratio.
#include "app/language/CDialogLanguage.h"
#include "app/language/LanguageModules.h"
#include "app/language/ProgramResources.h"
#include "platform/Environment.h"
#include "ui/qt/QtBackend.h"
#include "ui/tests/qt/OffscreenApplication.h"
#include "ui/tests/qt/TemplateChecks.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <set>

namespace {

// Controls whose text the program sets at run time from other strings (the
// wizards' "Siguiente >>"/"<< Anterior" from 244/245, the certificate list's
// action button from 233/234, the renewal pages' 1051, 1227 and 1263 from
// 2281-2286): a string of their own number would replace it.
const std::set<int> kTextsSetAtRunTime = {293, 294, 1046, 1049, 1144, 1051, 1227, 1263};

// Texts that read the same in both languages: the program's name, the
// maker's copyright line.
bool SameInEveryLanguage(const std::string& text) {
    return text == "Corvane" || text.rfind("©", 0) == 0;
}

class DialogTemplates : public ::testing::Test {
protected:
    static void Start(const char* scale) {
        (void)platform::WriteEnvironment("XDG_RUNTIME_DIR", CORVANE_TEST_RUNTIME_DIR);
        ui::testing::StartOffscreenApplication("app_program_tests", scale);
    }

    void CheckEveryTemplate() {
        ui::qt::QtBackend backend;
        ui::ScopedBackend installed(backend);
        auto english = LanguageModule::Load(std::string(CORVANE_LANGUAGE_DIR) + "/Corvane_en.lang");
        ASSERT_TRUE(english.ok());
        for (const LanguageHandle& module : {LanguageHandle(), *english}) {
            SetLanguageModules(module, module);
            const char* language = module ? "en" : "es";
            for (const auto& [number, tmpl] : ProgramResources().Dialogs())
                CheckTemplate(backend, number, tmpl, module, language);
        }
        SetLanguageModules(nullptr, nullptr);
    }

    void CheckTemplate(ui::qt::QtBackend& backend, int number, const ui::DialogTemplate& tmpl,
                       const LanguageHandle& module, const char* language) {
        SCOPED_TRACE(std::string(language) + " dialog " + std::to_string(number));
        CDialogLanguage dialog(number);
        ASSERT_TRUE(dialog.CreateModeless().ok());
        dialog.ShowWindow(true);
        ui::testing::CheckShownDialog(backend, dialog, tmpl, [&](const ui::ControlTemplate& item) {
            // English names every visible text.
            if (module && item.kind != ui::ControlKind::Edit &&
                ui::testing::HasLetters(item.text) && !SameInEveryLanguage(item.text) &&
                !kTextsSetAtRunTime.count(item.id)) {
                EXPECT_NE(module->String(item.id), nullptr) << "no English text";
            }
        });
        if (module && !tmpl.caption.empty() && !SameInEveryLanguage(tmpl.caption)) {
            EXPECT_NE(module->String(number), nullptr) << "no English caption";
        }
        dialog.Destroy();
    }
};

TEST_F(DialogTemplates, EveryTemplateAtOneTimesThePixelRatio) {
    Start("1");
    ASSERT_EQ(qApp->devicePixelRatio(), 1.0);
    CheckEveryTemplate();
}

TEST_F(DialogTemplates, EveryTemplateAtTwiceThePixelRatio) {
    Start("2");
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    CheckEveryTemplate();
}

} // namespace
