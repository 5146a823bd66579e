/*
 * Drives the Qt backend under the QtTest fixture. Each test builds a dialog from the sample
 * resources or a DialogBuilder, creates it modeless or runs it modally, and compares the widgets
 * reached through WidgetOf and WindowOf with the dialog model's state. Modal tests queue their
 * user actions with Soon before DoModal starts the loop, and Watchdog ends a dialog still waiting
 * after ten seconds. Message boxes are either answered ahead with SetNextMessageAnswer or found as
 * the active modal widget and clicked. The last tests check how pictures scale to the screen's
 * pixel ratio.
 */
#include "ui/DialogBuilder.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/MessageQueueBinding.h"
#include "ui/qt/QtText.h"
#include "ui/tests/qt/QtTest.h"
#include "ui/tests/samples/SampleColorList.h"
#include "ui/tests/samples/SampleTabDialog.h"
#include "ui/tests/samples/SampleWizard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBuffer>
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace ui {
namespace {

using namespace samples;
using testing::QtTest;

// qobject_cast yields null for a missing widget or one of another class, so callers check the
// result before using it.
template <typename W> W* WidgetAs(qt::QtBackend& backend, Dialog& dialog, int id) {
    return qobject_cast<W*>(backend.WidgetOf(dialog, id));
}

// Empty: the fixture, backend and resources all come from QtTest.
class QtBackendTest : public QtTest {};

TEST_F(QtBackendTest, ControlsStandAtTheirRectanglesWithTheirTextsAndStates) {
    SampleTabDialog dialog(
        resources, SampleSettings{"proxy.local", "8080", false, "ana", "", "Castellano(es)"},
        {"Inglés(en)", "Castellano(es)"});
    ASSERT_TRUE(dialog.CreateModeless().ok());
    dialog.ShowWindow(true);
    qt::DialogWindow* window = backend.WindowOf(dialog);
    ASSERT_NE(window, nullptr);

    // Base units of an 8-point DejaVu Sans as the window system would measure them.
    const BaseUnits base = window->Base();
    const QFontMetrics metrics(qt::DialogFont(dialog.Template()));
    EXPECT_EQ(base.cy, metrics.height());
    EXPECT_GE(base.cx, 5);
    EXPECT_LE(base.cx, 9);
    // A 260x180 dialog-unit window is 260*cx/4 by 180*cy/8 pixels, so cx 6 gives a width of 390.
    EXPECT_EQ(window->size(), QSize(MulDivRound(260, base.cx, 4), MulDivRound(180, base.cy, 8)));

    // Some controls belong to a tab page, so each case names the Dialog that owns its id.
    struct Case {
        Dialog* owner;
        int id;
        const char* text;
    } cases[] = {
        {&dialog, kIdOk, "Aceptar"},
        {&dialog, kIdCancel, "Cancelar"},
        {&dialog.ProxyPage(), kLoginCheck, "Activar autentificación"},
        {&dialog.ProxyPage(), kHostEdit, "proxy.local"},
        {&dialog.ProxyPage(), 1188, "Servidor Proxy"},
    };
    for (const auto& c : cases) {
        QWidget* widget = backend.WidgetOf(*c.owner, c.id);
        ASSERT_NE(widget, nullptr) << c.id;
        // The expected rectangle uses the same base units as the window, so positions must match
        // exactly.
        const Rect r = DialogUnitsToPixels(c.owner->ControlRect(c.id), base);
        EXPECT_EQ(widget->geometry(), QRect(r.x, r.y, r.width, r.height)) << c.id;
        // Only one of the casts below can succeed for a given widget. Any other class leaves shown
        // empty, and the comparison fails.
        QString shown;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            shown = button->text();
        if (auto* label = qobject_cast<QLabel*>(widget))
            shown = label->text();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            shown = edit->text();
        EXPECT_EQ(shown, QString::fromUtf8(c.text)) << c.id;
    }

    // The page lies on the placeholder's rectangle of the dialog.
    qt::DialogWindow* page = backend.WindowOf(dialog.ProxyPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->parentWidget(), window);
    EXPECT_EQ(page->geometry(), window->PixelRect(dialog.ControlRect(kPagePlaceholder)));
    EXPECT_TRUE(page->isVisible());
    EXPECT_FALSE(backend.WindowOf(dialog.LanguagePage())->isVisible());

    auto* user = WidgetAs<QLineEdit>(backend, dialog.ProxyPage(), kUserEdit);
    auto* password = WidgetAs<QLineEdit>(backend, dialog.ProxyPage(), kPasswordEdit);
    auto* port = WidgetAs<QLineEdit>(backend, dialog.ProxyPage(), kPortEdit);
    ASSERT_TRUE(user && password && port);
    // The user edit starts disabled while the login box is unchecked; the next test shows that a
    // click enables it.
    EXPECT_FALSE(user->isEnabled());
    EXPECT_EQ(user->text(), "ana");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(port->maxLength(), 5);
    EXPECT_TRUE(WidgetAs<QPushButton>(backend, dialog, kIdOk)->isDefault());
    auto* tabs = WidgetAs<QTabWidget>(backend, dialog, kTabControl);
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Idioma");
    auto* languages = WidgetAs<QListWidget>(backend, dialog.LanguagePage(), kLanguageList);
    ASSERT_NE(languages, nullptr);
    EXPECT_EQ(languages->item(0)->text(), "Castellano(es)");
    EXPECT_EQ(languages->currentRow(), 0);
    dialog.Destroy();
}

TEST_F(QtBackendTest, WhatTheUserDoesReachesTheHandlersAndTheModel) {
    SampleTabDialog dialog(resources, SampleSettings{}, {"Inglés(en)", "Castellano(es)"});
    ASSERT_TRUE(dialog.CreateModeless().ok());
    dialog.ShowWindow(true);
    Dialog& proxy = dialog.ProxyPage();

    auto* login = WidgetAs<QCheckBox>(backend, proxy, kLoginCheck);
    ASSERT_NE(login, nullptr);
    // Clicking 5 pixels from the left at mid-height hits the check box itself, so it toggles.
    QTest::mouseClick(login, Qt::LeftButton, {}, QPoint(5, login->height() / 2));
    EXPECT_TRUE(proxy.IsChecked(kLoginCheck));
    // The first check reads the model, the second reads the widget: the handler's change must
    // reach both.
    EXPECT_TRUE(proxy.IsEnabled(kUserEdit)) << "the handler ran";
    EXPECT_TRUE(WidgetAs<QLineEdit>(backend, proxy, kUserEdit)->isEnabled())
        << "and its change reached the widget";

    auto* port = WidgetAs<QLineEdit>(backend, proxy, kPortEdit);
    // The 'a' is refused, and the last 9 exceeds five digits: 8,0,8,0,9 gives "80809".
    QTest::keyClicks(port, "80a8099");
    EXPECT_EQ(proxy.Text(kPortEdit), "80809") << "digits only, five at most";

    auto* tabs = WidgetAs<QTabWidget>(backend, dialog, kTabControl);
    // setCurrentIndex emits the same signal as a click, so the model's selection and the shown
    // page follow it.
    tabs->setCurrentIndex(1); // as a click on the tab does
    EXPECT_EQ(dialog.Selection(kTabControl), 1);
    EXPECT_TRUE(dialog.LanguagePage().IsShown());
    EXPECT_FALSE(backend.WindowOf(proxy)->isVisible());
    dialog.Destroy();
}

TEST_F(QtBackendTest, ModelChangesReachTheWidgets) {
    // Usable entries are drawn green (0,204,51) and the others red, as the next checks show.
    SampleColorList list(resources, {{"Ana", true}, {"Pendiente", false}});
    ASSERT_TRUE(list.CreateModeless().ok());
    list.ShowWindow(true);
    auto* widget = WidgetAs<QListWidget>(backend, list, kColorList);
    ASSERT_NE(widget, nullptr);
    ASSERT_EQ(widget->count(), 2);
    EXPECT_EQ(widget->item(0)->foreground().color(), QColor(0, 204, 51));
    EXPECT_EQ(widget->item(1)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(widget->currentRow(), 0);

    list.AddItem(kColorList, "Luis", 0, kUsable);
    // The state a colour shows is also the item's accessible description.
    list.SetItemDescription(kColorList, 2, "Certificado activo");
    // The description is stored in the accessible description role and can be read back through
    // the model.
    EXPECT_EQ(widget->item(2)->data(Qt::AccessibleDescriptionRole).toString(),
              QString::fromUtf8("Certificado activo"));
    EXPECT_EQ(list.ItemDescription(kColorList, 2), "Certificado activo");
    list.SetSelection(kColorList, 2);
    list.SetText(kChooseButton, "Seleccionar");
    list.EnableControl(kCloseButton, false);
    list.ShowControl(1053, false);
    list.SetCaption("Certificado para identificación web");
    EXPECT_EQ(widget->count(), 3);
    EXPECT_EQ(widget->currentRow(), 2);
    EXPECT_EQ(WidgetAs<QPushButton>(backend, list, kChooseButton)->text(), "Seleccionar");
    EXPECT_FALSE(backend.WidgetOf(list, kCloseButton)->isEnabled());
    EXPECT_TRUE(backend.WidgetOf(list, 1053)->isHidden());
    EXPECT_EQ(backend.WindowOf(list)->windowTitle(),
              QString::fromUtf8("Certificado para identificación web"));

    // A double click on a red item is refused through a message box.
    backend.SetNextMessageAnswer(kIdOk);
    widget->setCurrentRow(1);
    // Emitting the signal stands in for a mouse double click. The refusal leaves the selection on
    // item 1, records one Error box, and does not end the dialog.
    emit widget->itemDoubleClicked(widget->item(1));
    EXPECT_EQ(list.Selection(kColorList), 1);
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_EQ(backend.Messages()[0].request.icon, MessageIcon::Error);
    EXPECT_FALSE(list.HasEnded());
    list.Destroy();
}

TEST_F(QtBackendTest, AModalWizardRunsInItsOwnLoop) {
    SampleWizard wizard(resources);
    Watchdog(wizard);
    // Soon(0) runs once DoModal's loop is running, so the wizard's windows already exist.
    Soon(0, [&] {
        auto* name = WidgetAs<QLineEdit>(backend, *wizard.Page(501), kNameEdit);
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(name->isVisible());
        QTest::keyClicks(name, "Ana");
        // Two Next clicks move from page 501 to 503, where the Next button reads "Finalizar".
        QTest::mouseClick(WidgetAs<QPushButton>(backend, wizard, kWizardNext), Qt::LeftButton);
        QTest::mouseClick(WidgetAs<QPushButton>(backend, wizard, kWizardNext), Qt::LeftButton);
        EXPECT_EQ(wizard.CurrentPage(), 503);
        auto* bar =
            qobject_cast<QProgressBar*>(backend.WidgetOf(*wizard.Page(503), kSummaryProgress));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->value(), 100);
        EXPECT_EQ(WidgetAs<QPushButton>(backend, wizard, kWizardNext)->text(), "Finalizar");
        // The click on "Finalizar" ends the modal loop with kIdOk.
        QTest::mouseClick(WidgetAs<QPushButton>(backend, wizard, kWizardNext), Qt::LeftButton);
    });
    EXPECT_EQ(wizard.DoModal(), kIdOk);
    // Same shape as the sample data 700 text ("Nombre: %s\nFirma: %s"), filled with the typed
    // name.
    EXPECT_EQ(wizard.Summary(), "Nombre: Ana\nFirma: con el documento");
}

TEST_F(QtBackendTest, ARealMessageBoxAnswersAndEscapeCancels) {
    SampleWizard wizard(resources);
    Watchdog(wizard);
    // No answer is preset, so Escape's cancel question opens a real QMessageBox. The step at 100
    // ms finds it as the active modal widget.
    Soon(0, [&] { QTest::keyClick(backend.WindowOf(wizard), Qt::Key_Escape); });
    // The question box of Cancel is a real QMessageBox: press its Yes button.
    Soon(100, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QString::fromUtf8("¿Desea cancelar el asistente?"));
        // Screen readers announce it as an alert.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->role(), QAccessible::AlertMessage);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_EQ(wizard.DoModal(), kIdCancel);
    ASSERT_EQ(backend.Messages().size(), 1u);
    // The recorded answer comes from the real click, not from a preset.
    EXPECT_EQ(backend.Messages()[0].answer, kIdYes);
}

// The window system's own texts follow the interface's language: a Spanish
// interface asks "Sí"/"No", an English one "Yes"/"No".
TEST_F(QtBackendTest, MessageBoxButtonsSpeakTheInterfacesLanguage) {
    struct Case {
        const char* code;
        bool known;
        const char* yes;
    } cases[] = {{"es", true, "&Sí"}, {"en", true, "&Yes"}, {"xx", false, "&Yes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(backend.SetLanguage(c.code), c.known);
        QString shown;
        // ShowMessageBox blocks in the box's own loop until this timer clicks No; shown is
        // captured by reference and read after it returns.
        Soon(50, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->button(QMessageBox::Yes)->text();
            box->button(QMessageBox::No)->click();
        });
        EXPECT_EQ(ShowMessageBox(nullptr, "¿Continuar?", MessageButtons::YesNo), kIdNo);
        EXPECT_EQ(shown, QString::fromUtf8(c.yes));
    }
    backend.SetLanguage("en");
}

TEST_F(QtBackendTest, WindowsOpenCentredOnTheScreenOrOverTheirOwner) {
    // Allows an 8-pixel Manhattan difference between the centres.
    constexpr int kFrame = 8; // the window system's frame may shift the client area
    Dialog main(DialogBuilder(702, "Principal", 200, 120).Build());
    ASSERT_TRUE(main.CreateModeless().ok());
    main.ShowWindow(true);
    QWidget* mainWindow = backend.WindowOf(main);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((mainWindow->geometry().center() - screen.center()).manhattanLength(), kFrame);

    Dialog owned(DialogBuilder(703, "Propio", 80, 40).Build());
    // An owned window centres over its owner rather than over the screen.
    ASSERT_TRUE(owned.CreateModeless(&main).ok());
    owned.ShowWindow(true);
    QWidget* ownedWindow = backend.WindowOf(owned);
    EXPECT_LE(
        (ownedWindow->geometry().center() - mainWindow->geometry().center()).manhattanLength(),
        kFrame);
    owned.Destroy();
    main.Destroy();
}

TEST_F(QtBackendTest, TimersAndDroppedFilesReachTheDialog) {
    struct Timed : Dialog {
        using Dialog::Dialog;
        std::vector<std::string> dropped;
        // Timer 5 fires after 20 ms and ends the dialog with 100 + 5 = 105.
        void OnInitDialog() override { SetTimer(5, 20); }
        void OnTimer(int id) override { EndDialog(100 + id); }
        void OnDropFiles(const std::vector<std::string>& paths) override { dropped = paths; }
    } dialog(DialogBuilder(102, "Corvane", 120, 60)
                 .Label(1118, "Arrastre aquí", {5, 5, 100, 10})
                 .Build());
    Watchdog(dialog);
    Soon(0, [&] {
        QMimeData data;
        // One local file and one https address are dropped; only the local path is expected to be
        // delivered.
        data.setUrls({QUrl::fromLocalFile("/tmp/contrato.pdf"), QUrl("https://example.invalid/x")});
        QWidget* window = backend.WindowOf(dialog);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        // The drag enter must be accepted, or the window would not receive the drop that follows.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
    });
    EXPECT_EQ(dialog.DoModal(), 105) << "the QTimer fired the dialog's timer";
    EXPECT_EQ(dialog.dropped, std::vector<std::string>{"/tmp/contrato.pdf"})
        << "only local files are delivered";
}

TEST_F(QtBackendTest, TheEventLoopPumpsMessagesPostedFromAnotherThread) {
    platform::MessageQueue queue;
    // The binding hooks the platform queue into the Qt event loop, so a post from another thread
    // runs its handler on the loop's thread.
    MessageQueueBinding binding(backend, queue);
    Dialog dialog(DialogBuilder(102, "Corvane", 120, 60).Build());
    Watchdog(dialog);
    const auto handle =
        queue.AddHandler([&](unsigned id, std::uintptr_t, std::intptr_t) -> std::intptr_t {
            dialog.EndDialog(static_cast<int>(id));
            return 0;
        });
    std::thread heartbeat;
    // The thread starts inside the modal loop, so its post arrives while DoModal runs. The
    // std::thread lives in the test body and is joined after DoModal returns.
    Soon(0, [&] { heartbeat = std::thread([&] { queue.Post({handle, 4000, 0, 0}); }); });
    EXPECT_EQ(dialog.DoModal(), 4000);
    heartbeat.join();
}

// The browser control has its own tests (TestBrowserView.cpp).
TEST_F(QtBackendTest, TheAnimationAndTheProgressBarShowTheirState) {
    Dialog form(SampleTemplate(resources, 530));
    ASSERT_TRUE(form.CreateModeless().ok());
    form.ShowWindow(true);
    // Control 6's animation is shown as a progress bar: a maximum of 1 when still, and 0 (Qt's
    // busy indicator, range 0..0) while playing.
    EXPECT_EQ(WidgetAs<QProgressBar>(backend, form, 6)->maximum(), 1) << "still";
    form.PlayAnimation(6, true);
    EXPECT_EQ(WidgetAs<QProgressBar>(backend, form, 6)->maximum(), 0) << "busy";
    form.PlayAnimation(6, false);
    EXPECT_EQ(WidgetAs<QProgressBar>(backend, form, 6)->maximum(), 1) << "stopped";
    // With range 0..1000, position 250 appears unchanged as the bar's value.
    form.SetRange(4, 0, 1000);
    form.SetPosition(4, 250);
    EXPECT_EQ(WidgetAs<QProgressBar>(backend, form, 4)->value(), 250);
    form.Destroy();
}

TEST_F(QtBackendTest, TheFileDialogTakesTheFilterAndAddsTheDefaultExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Dialog owner(DialogBuilder(172, "Salida", 100, 40).Build());
    ASSERT_TRUE(owner.CreateModeless().ok());
    owner.ShowWindow(true);
    // At 50 ms, finds the visible QFileDialog among the top-level widgets. If there is none,
    // rejecting the active modal dialog lets ChooseFile return so that the test can end.
    Soon(50, [&] {
        QFileDialog* files = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<QFileDialog*>(widget);
                candidate && candidate->isVisible())
                files = candidate;
        if (!files) {
            ADD_FAILURE() << "no file dialog is shown";
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                modal->reject();
            return;
        }
        EXPECT_EQ(files->windowTitle(), "Guardar como...");
        // The "name|pattern||" filter becomes a single Qt name filter.
        EXPECT_EQ(files->nameFilters(), QStringList{"Archivos firmados (*.slc)"});
        // Type the name as a user would: selectFile() of a file that does not
        // exist yet leaves the name field empty until the folder is loaded.
        files->setDirectory(dir.path());
        auto* name = files->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("factura");
        static_cast<QDialog*>(files)->accept(); // QFileDialog hides it
    });
    // If the dialog is still open after ten seconds, rejecting it lets ChooseFile return.
    Soon(10000, [] {
        ADD_FAILURE() << "the file dialog still waits after ten seconds";
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->reject();
    });
    // "factura" has no extension, so the default "*.slc" adds ".slc" in the chosen folder.
    const auto chosen = ChooseFile(
        &owner, FileDialogRequest{FileDialogMode::Save, "Guardar como...",
                                  "Archivos firmados (*.slc)|*.slc||", "*.slc", "", false, true});
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, dir.filePath("factura.slc").toStdString());
    owner.Destroy();
}

TEST_F(QtBackendTest, MeasuresTextForFormsLaidOutAtRunTime) {
    // A wrap width of 0 measures the text on one line; the second call wraps at half that width.
    const Size one = backend.MeasureText("DejaVu Sans", 8, "Se ha detectado una instalación", 0);
    const Size wrapped =
        backend.MeasureText("DejaVu Sans", 8, "Se ha detectado una instalación", one.width / 2);
    const BaseUnits base = backend.MeasureFont("DejaVu Sans", 8);
    // The 31-character text must be wider than 20 average characters.
    EXPECT_GT(one.width, 20 * base.cx);
    EXPECT_LE(wrapped.width, one.width / 2);
    // Halving the width must at least double the height.
    EXPECT_GE(wrapped.height, 2 * one.height) << "wrapping makes more lines";
    EXPECT_GT(backend.ScreenSize().width, 0);
}

// A label names the control written after it, for screen readers and for its
// mnemonic; a one-line text too long for its label is elided, never cut, and
// the whole text stays reachable.
TEST_F(QtBackendTest, LabelsNameTheirControlsAndLongTextsShowWhole) {
    // Long enough to overflow the 120-unit label, so it must be elided.
    const std::string path = "/home/usuario/Documentos/contratos/2026/diciembre/"
                             "contrato-de-arrendamiento-firmado.pdf";
    // Each label precedes the control it names. Label 12 has no mnemonic but still names the list.
    Dialog dialog(
        DialogBuilder(700, "Etiquetas", 220, 100)
            .Label(10, "&Nombre del titular:", {5, 6, 80, 8})
            .Edit(11, "", {90, 5, 120, 12})
            .Label(12, "Certificados", {5, 22, 80, 8})
            .ListBox(13, {5, 32, 120, 36})
            .Label(14, path, {5, 74, 120, 8})
            .Bitmap(15, 0, {130, 74, 8, 8})
            .Button(1, "Aceptar", {170, 80, 40, 14}, Style::TabStop | Style::DefaultButton)
            .Build());
    ASSERT_TRUE(dialog.CreateModeless().ok());
    dialog.ShowWindow(true);
    auto* edit = WidgetAs<QLineEdit>(backend, dialog, 11);
    auto* list = WidgetAs<QListWidget>(backend, dialog, 13);
    auto* nameLabel = WidgetAs<QLabel>(backend, dialog, 10);
    auto* pathLabel = WidgetAs<QLabel>(backend, dialog, 14);
    ASSERT_TRUE(edit && list && nameLabel && pathLabel);

    auto name = [](QWidget* widget) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        return a ? a->text(QAccessible::Name) : QString();
    };
    // The accessible name drops the mnemonic's '&'.
    EXPECT_EQ(name(edit), QStringLiteral("Nombre del titular:"));
    EXPECT_EQ(name(list), QStringLiteral("Certificados"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->role(), QAccessible::List);
    EXPECT_EQ(nameLabel->buddy(), edit);

    // Alt+N reaches the edit through its label's mnemonic.
    qt::DialogWindow* window = backend.WindowOf(dialog);
    window->activateWindow();
    // Focus starts on the list, so reaching the edit proves the mnemonic worked.
    list->setFocus();
    QTest::keyClick(window, Qt::Key_N, Qt::AltModifier);
    // QTRY waits because the focus change goes through the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(edit->hasFocus(), 2000);

    // The long path: elided in the middle, whole as tooltip and name.
    EXPECT_NE(pathLabel->text(), qt::ToQt(path));
    // U+2026 is the ellipsis. Eliding in the middle keeps ".pdf" at the end.
    EXPECT_TRUE(pathLabel->text().contains(QChar(0x2026))) << pathLabel->text().toStdString();
    EXPECT_TRUE(pathLabel->text().endsWith(QStringLiteral(".pdf")));
    EXPECT_LE(QFontMetrics(pathLabel->font()).horizontalAdvance(pathLabel->text()),
              pathLabel->width());
    // The full path stays reachable as the tooltip and as the accessible name.
    EXPECT_EQ(pathLabel->toolTip(), qt::ToQt(path));
    EXPECT_EQ(name(pathLabel), qt::ToQt(path));

    // A picture that shows a state says it in words.
    ui::Image mark = ui::Image::FromBytes("not a picture");
    mark.description = "Completado";
    ASSERT_TRUE(dialog.SetImage(15, mark));
    EXPECT_EQ(name(backend.WidgetOf(dialog, 15)), QStringLiteral("Completado"));

    // A translated label renames its control; a short text is shown whole.
    dialog.SetText(10, "&Holder's name:");
    dialog.SetText(14, "corto.pdf");
    EXPECT_EQ(name(edit), QStringLiteral("Holder's name:"));
    EXPECT_EQ(pathLabel->text(), QStringLiteral("corto.pdf"));
    EXPECT_TRUE(pathLabel->toolTip().isEmpty());
    dialog.Destroy();
}

// PNG bytes of a picture of the given size: left half red, right half blue.
std::string TwoColourPng(int width, int height) {
    // Fills with blue, then paints the left width/2 columns red.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A plain TEST: there is no backend here, so it starts the application itself.
TEST(PixmapFor, FitsThePicturesPixelsToTheScreensRatio) {
    ui::testing::StartOffscreenApplication("ui_qt_tests");
    struct Case {
        int scale;
        qreal ratio;
        // A picture of scale s is 20s by 10s pixels and is resized to 20*ratio pixels wide: scale
        // 2 at ratio 1.5 gives 40 → 30, still 20x10 device-independent.
        int pixels; // width in pixels of a picture that takes 20 pixels of a 1x screen
    } cases[] = {{1, 1.0, 20}, {1, 2.0, 40}, {2, 1.0, 20}, {2, 2.0, 40}, {2, 1.5, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + ", ratio " + std::to_string(c.ratio));
        Image image = Image::FromBytes(TwoColourPng(20 * c.scale, 10 * c.scale));
        image.scale = c.scale;
        const QPixmap pixmap = qt::PixmapFor(image, c.ratio);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.width(), c.pixels);
        EXPECT_EQ(pixmap.height(), c.pixels / 2);
        // It takes the same room on every screen.
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(20, 10));
        // The picture itself, not a blur of it: the halves keep their colours.
        const QImage shown = pixmap.toImage();
        // Exact colours at both edges mean the scaling did not blend the halves.
        EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(shown.pixelColor(c.pixels - 1, 0), QColor(Qt::blue));
    }
    // Undecodable bytes give a null pixmap.
    EXPECT_TRUE(qt::PixmapFor(Image::FromBytes("not a picture"), 2.0).isNull());
}

TEST_F(QtBackendTest, ABitmapControlShowsItsPictureAtTheScreensDensity) {
    Image picture = Image::FromBytes(TwoColourPng(32, 32));
    picture.scale = 2;
    // SetUp reloads the resources for each test, so adding bitmap 900 and dialog 701 affects only
    // this test.
    resources.SetBitmap(900, picture);
    resources.AddDialog(
        DialogBuilder(701, "Imagen", 60, 40).InPixels().Bitmap(16, 900, {4, 4, 16, 16}).Build());
    Dialog dialog(*resources.Dialog(701));
    ASSERT_TRUE(dialog.CreateModeless().ok());
    dialog.ShowWindow(true);
    auto* label = WidgetAs<QLabel>(backend, dialog, 16);
    ASSERT_NE(label, nullptr);
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    const qreal ratio = label->devicePixelRatioF();
    EXPECT_EQ(shown.devicePixelRatio(), ratio);
    // A 2x 32-pixel picture takes 16 device-independent pixels, which is 16*ratio real pixels.
    EXPECT_EQ(shown.width(), qRound(16 * ratio));
    EXPECT_EQ(shown.deviceIndependentSize().toSize(), QSize(16, 16));
    dialog.Destroy();
}

} // namespace
} // namespace ui
