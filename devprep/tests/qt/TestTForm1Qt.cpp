// devprep's window under the Qt backend off screen: its fixed client size,
// the texts that must fit, the combo named by its prompt, the test area
// beyond the visible part, and the template checks every window of the
// program passes (keyboard, names, mnemonics, room) in Spanish and English
// at 1x and 2x.
#include "devprep/DevprepIds.h"
#include "devprep/DevprepResources.h"
#include "devprep/TForm1.h"
#include "platform/tests/ScratchFolder.h"
#include "ui/qt/QtBackend.h"
#include "ui/qt/QtText.h"
#include "ui/tests/qt/OffscreenApplication.h"
#include "ui/tests/qt/TemplateChecks.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <set>

namespace devprep::test {
namespace {

using namespace devprep::ids;

class TForm1Qt : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::testing::StartOffscreenApplication("devprep_qt_tests"); }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScratchFolder scratch;
    ui::qt::QtBackend backend;
    ui::ScopedBackend installed{backend};
};

TEST_F(TForm1Qt, AFixedWindowOf480By370WhoseTextsFit) {
    ScratchFolder::Write(scratch / "drives", "C: fixed /\n");
    TForm1Setup setup;
    setup.programFolder = scratch.path();
    setup.arguments = {"INT"};
    const std::string table = scratch / "drives";
    setup.loadDrives = [table] { return platform::DriveTable::ReadFile(table); };
    TForm1 form(DevprepResources(), std::move(setup));
    ASSERT_TRUE(form.CreateModeless().ok());
    form.ShowWindow(true);
    QWidget* window = backend.WindowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->size(), QSize(480, 370));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed size";
    EXPECT_EQ(window->windowTitle(), "Habilitar dispositivo de seguridad");

    for (int id : {IDC_BACTUALIZAR, IDC_BINICIAR, IDC_BSALIR, IDC_BCOPYSTORE, IDC_CHKSTORE}) {
        auto* button = qobject_cast<QAbstractButton*>(backend.WidgetOf(form, id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_TRUE(button->isVisible()) << id;
        EXPECT_LE(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 16,
                  button->width())
            << button->text().toStdString();
        EXPECT_LE(button->geometry().right(), 480) << id;
    }
    QWidget* combo = backend.WidgetOf(form, IDC_LUNIDADES);
    ASSERT_NE(combo, nullptr);
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(combo);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->text(QAccessible::Name).toStdString(),
              "Seleccione el dispositivo que desee habilitar");
    // The developer test area and the install button lie right of the visible part.
    for (int id : {IDC_TEST_CHECKSTORE, IDC_TEST_SIZE, IDC_TEST_DRIVETYPE, IDC_BCORVANE})
        EXPECT_GE(backend.WidgetOf(form, id)->geometry().left(), 480) << id;
    form.Destroy();
}

// The developer test buttons bear the names of the driver's functions.
const std::set<std::string> kFunctionNames = {"checkStore", "getSizePhysicalDrive"};

void CheckBothLanguages(ui::qt::QtBackend& backend, const std::string& folder) {
    const ui::ResourceSet& spanish = DevprepResources();
    for (const char* language : {"es", "en"}) {
        SCOPED_TRACE(language);
        const ui::ResourceSet& resources = DevprepResources(language);
        TForm1Setup setup;
        setup.programFolder = folder;
        setup.arguments = {"INT"}; // every control a person can meet
        setup.loadDrives = [] { return platform::DriveTable::Parse("C: fixed /\n", "test"); };
        TForm1 form(resources, std::move(setup));
        ASSERT_TRUE(form.CreateModeless().ok());
        form.ShowWindow(true);
        const ui::DialogTemplate* tmpl = resources.FindDialog(IDD_FORM1);
        ASSERT_NE(tmpl, nullptr);
        const bool english = std::string(language) == "en";
        ui::testing::CheckShownDialog(backend, form, *tmpl, [&](const ui::ControlTemplate& item) {
            const std::string builtIn = spanish.FindDialog(IDD_FORM1)->Find(item.id)->text;
            if (english && ui::testing::HasLetters(builtIn) && !kFunctionNames.count(builtIn)) {
                EXPECT_NE(form.Text(item.id), builtIn) << "no English text";
            }
        });
        if (english) {
            EXPECT_NE(backend.WindowOf(form)->windowTitle().toStdString(),
                      spanish.FindDialog(IDD_FORM1)->caption);
        }
        form.Destroy();
    }
}

TEST_F(TForm1Qt, TheTemplateInBothLanguagesAtOneTimesThePixelRatio) {
    ASSERT_EQ(qApp->devicePixelRatio(), 1.0);
    CheckBothLanguages(backend, scratch.path());
}

// The same at twice the pixel ratio: the scale is the process's, set before Qt starts.
class TForm1QtAtTwice : public TForm1Qt {
protected:
    static void SetUpTestSuite() {
        ui::testing::StartOffscreenApplication("devprep_qt_tests", "2");
    }
};

TEST_F(TForm1QtAtTwice, TheTemplateInBothLanguagesAtTwiceThePixelRatio) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0);
    CheckBothLanguages(backend, scratch.path());
}

} // namespace
} // namespace devprep::test
