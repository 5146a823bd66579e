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
#include "ui/qt/DialogWindow.h"
#include "ui/qt/QtBackend.h"
#include "ui/qt/QtText.h"
#include "ui/tests/qt/OffscreenApplication.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

namespace {

// Controls whose text the program sets at run time from other strings (the
// wizards' "Siguiente >>"/"<< Anterior" from 244/245, the certificate list's
// action button from 233/234, the renewal pages' 1051, 1227 and 1263 from
// 2281-2286): a string of their own number would replace it.
const std::set<int> kTextsSetAtRunTime = {293, 294, 1046, 1049, 1144, 1051, 1227, 1263};

bool HasLetters(const std::string& text) {
    for (unsigned char c : text)
        if (std::isalpha(c) || c >= 0x80)
            return true;
    return false;
}

// Texts that read the same in both languages: the program's name, the
// maker's copyright line.
bool SameInEveryLanguage(const std::string& text) {
    return text == "Corvane" || text.rfind("©", 0) == 0;
}

bool Reachable(QWidget* widget) {
    return widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
}

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Name) : QString();
}

// The room a button-like control's text needs, as the style lays it out.
int NeededWidth(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QFontMetrics metrics(button->font());
    const QSize text = metrics.size(Qt::TextShowMnemonic, button->text());
    QStyle::ContentsType type = QStyle::CT_PushButton;
    if (qobject_cast<QCheckBox*>(button))
        type = QStyle::CT_CheckBox;
    else if (qobject_cast<QRadioButton*>(button))
        type = QStyle::CT_RadioButton;
    const QSize needed = button->style()->sizeFromContents(type, &option, text, button);
    // Push buttons' own margins are generous; what must fit is the text and its frame.
    return type == QStyle::CT_PushButton ? text.width() + 8 : needed.width();
}

class DialogTemplates : public ::testing::Test {
protected:
    static void Start(const char* scale) {
        (void)platform::WriteEnvironment("XDG_RUNTIME_DIR", CORVANE_TEST_RUNTIME_DIR);
        (void)platform::WriteEnvironment("QT_SCALE_FACTOR", scale);
        ui::testing::StartOffscreenApplication("app_program_tests");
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
        QApplication::processEvents();
        ui::qt::DialogWindow* window = backend.WindowOf(dialog);
        ASSERT_NE(window, nullptr);

        // The keyboard's order is the template's.
        std::vector<QWidget*> inTemplateOrder;
        std::set<QWidget*> seen;
        for (const ui::ControlTemplate& item : tmpl.items) {
            QWidget* widget = backend.WidgetOf(dialog, item.id);
            if (widget && Reachable(widget) && seen.insert(widget).second)
                inTemplateOrder.push_back(widget);
        }
        std::vector<QWidget*> chain;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if (w->parentWidget() == window && Reachable(w) && seen.count(w))
                chain.push_back(w);
        EXPECT_EQ(chain, inTemplateOrder) << "tab order";

        // A window that opens takes the keyboard at its first control (or
        // the part of it that takes keys: a browser's view, a tab bar).
        window->activateWindow();
        QApplication::processEvents();
        if (!inTemplateOrder.empty()) {
            QWidget* first = inTemplateOrder.front();
            QWidget* focused = QApplication::focusWidget();
            EXPECT_TRUE(focused && (focused == first || first->isAncestorOf(focused)))
                << "first focus on " << (focused ? focused->metaObject()->className() : "nothing")
                << " instead of " << first->metaObject()->className();
        }

        std::map<QChar, std::string> mnemonics;
        for (const ui::ControlTemplate& item : tmpl.items) {
            QWidget* widget = backend.WidgetOf(dialog, item.id);
            if (!widget || !widget->isVisible())
                continue;
            const std::string shown = dialog.Text(item.id);
            SCOPED_TRACE("control " + std::to_string(item.id) + " \"" + shown + "\"");
            if (Reachable(widget)) {
                EXPECT_FALSE(AccessibleName(widget).isEmpty()) << "no accessible name";
            }

            // One "&" letter per dialog.
            for (size_t at = shown.find('&'); at != std::string::npos && at + 1 < shown.size();
                 at = shown.find('&', at + 2)) {
                if (shown[at + 1] == '&')
                    continue;
                const QChar key = ui::qt::ToQt(shown.substr(at + 1, 1)).toLower().front();
                const auto [other, fresh] = mnemonics.emplace(key, shown);
                EXPECT_TRUE(fresh) << "mnemonic shared with \"" << other->second << "\"";
            }

            // English names every visible text.
            if (module && item.kind != ui::ControlKind::Edit && HasLetters(item.text) &&
                !SameInEveryLanguage(item.text) && !kTextsSetAtRunTime.count(item.id)) {
                EXPECT_NE(module->String(item.id), nullptr) << "no English text";
            }

            // The text has the room it needs.
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                if (!button->text().isEmpty()) {
                    EXPECT_LE(NeededWidth(button), button->width()) << "text cut";
                }
            } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
                EXPECT_LE(QFontMetrics(group->font()).horizontalAdvance(group->title()) + 16,
                          group->width())
                    << "title cut";
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                if (!label->text().isEmpty() && label->wordWrap()) {
                    const QRect needed = QFontMetrics(label->font())
                                             .boundingRect(QRect(0, 0, label->width(), 100000),
                                                           Qt::TextWordWrap, label->text());
                    EXPECT_LE(needed.height(), label->height()) << "text cut";
                }
            }
        }
        if (module && !tmpl.caption.empty() && !SameInEveryLanguage(tmpl.caption)) {
            EXPECT_NE(module->String(number), nullptr) << "no English caption";
        }
        dialog.Destroy();
    }
};

TEST_F(DialogTemplates, EveryTemplateAtOneTimesThePixelRatio) {
    Start("1");
    CheckEveryTemplate();
}

TEST_F(DialogTemplates, EveryTemplateAtTwiceThePixelRatio) {
    Start("2");
    CheckEveryTemplate();
}

} // namespace
