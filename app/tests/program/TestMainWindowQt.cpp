// The main window as people see it, under Qt off screen: every control of
// template 102 stands at its template rectangle (dialog units through the
// dialog font's base units) with its shown text. No engine: with no proxy
// settings the window makes no engine call while it is made and shown.
#include "app/language/CorvaneIds.h"
#include "app/language/ProgramResources.h"
#include "app/mainwindow/CCorvaneDlg.h"
#include "app/services/CorvaneServices.h"
#include "platform/Environment.h"
#include "ui/qt/DialogWindow.h"
#include "ui/qt/QtBackend.h"
#include "ui/tests/qt/OffscreenApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string TextOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text().toStdString();
    return {};
}

} // namespace

TEST(MainWindowQt, ControlsStandAtTheirTemplatePlacesWithTheirTexts) {
    (void)platform::WriteEnvironment("XDG_RUNTIME_DIR", CORVANE_TEST_RUNTIME_DIR);
    ui::testing::StartOffscreenApplication("app_program_tests");
    ui::qt::QtBackend backend;
    ui::ScopedBackend installed(backend);

    const std::string home = (std::filesystem::current_path() / "qt-home").string();
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home + "/jre");
    CorvaneServices none;
    CCorvaneDlg window(none, NotAvailableWorkflows(), ApplicationPaths::ForHome(home));
    ASSERT_TRUE(window.CreateModeless().ok());
    window.ShowWindow(true);
    QApplication::processEvents();

    ui::qt::DialogWindow* qtWindow = backend.WindowOf(window);
    ASSERT_NE(qtWindow, nullptr);
    EXPECT_EQ(qtWindow->windowTitle().toStdString(), "Corvane");
    const ui::DialogTemplate* tmpl = ProgramResources().FindDialog(ids::IDD_CORVANE_DIALOG);
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(qtWindow->size(), qtWindow->ClientSize());
    int checked = 0;
    for (const ui::ControlTemplate& item : tmpl->items) {
        SCOPED_TRACE(item.id);
        QWidget* widget = backend.WidgetOf(window, item.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->geometry(), qtWindow->PixelRect(item.rect));
        EXPECT_EQ(widget->isVisibleTo(qtWindow), window.IsControlVisible(item.id));
        if (!window.Text(item.id).empty()) {
            EXPECT_EQ(TextOf(widget), window.Text(item.id));
            ++checked;
        }
    }
    EXPECT_GE(checked, 9);
    // The texts people see are the program's strings of the same numbers.
    EXPECT_EQ(TextOf(backend.WidgetOf(window, ids::IDC_EXIT)), "Salir");
    EXPECT_EQ(TextOf(backend.WidgetOf(window, ids::IDC_SELECT_DOCUMENT)), "Seleccionar documento");
    EXPECT_EQ(TextOf(backend.WidgetOf(window, ids::IDC_DROP_TEXT)),
              "Arrastre aquí los documentos que desee firmar o verificar");
    EXPECT_FALSE(backend.WidgetOf(window, ids::IDC_TOOLS)->isVisibleTo(qtWindow)); // no tools

    // A click on the header picture opens the about box (closed here with its OK).
    int aboutShown = 0;
    QTimer::singleShot(300, [&] {
        if (auto* about = dynamic_cast<ui::qt::DialogWindow*>(QApplication::activeModalWidget()))
            if (ui::Dialog* dialog = about->LiveDialog();
                dialog && dialog->Id() == ids::IDD_ABOUTBOX) {
                ++aboutShown;
                dialog->UserClick(ids::IDOK);
            }
    });
    QWidget* header = backend.WidgetOf(window, ids::IDC_HEADER);
    const QPointF inside(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, inside, header->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, header->mapToGlobal(inside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header, &press);
    QApplication::sendEvent(header, &release);
    EXPECT_EQ(aboutShown, 1);
    window.Destroy();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
