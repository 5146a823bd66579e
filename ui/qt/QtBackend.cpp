/*
 * Implements the window backend on Qt Widgets. Each created Dialog gets one DialogWindow, kept in
 * m_windows under the dialog's address; most per-dialog calls look it up and do nothing when it is
 * absent. The map holds QPointers, so a window Qt has already deleted reads as null rather than
 * dangling. A modal dialog runs a local QEventLoop whose address the window keeps, and
 * EndModalLoop quits it. Message boxes, file dialogs, popup menus and printing run Qt's dialogs
 * synchronously and turn their answers into the model's ids.
 */
#include "ui/qt/QtBackend.h"

#include "ui/qt/BrowserView.h"
#include "ui/qt/QtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>

#include <cerrno>

namespace ui::qt {

namespace {

// MessageIcon::None, and any value not listed, shows no icon.
QMessageBox::Icon ToQt(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ToQt(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// Any other button, including NoButton when the box closes with nothing clicked, counts as Cancel.
int FromQt(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return kIdOk;
    case QMessageBox::Cancel:
        return kIdCancel;
    case QMessageBox::Yes:
        return kIdYes;
    case QMessageBox::No:
        return kIdNo;
    case QMessageBox::Retry:
        return kIdRetry;
    default:
        return kIdCancel;
    }
}

// Qt takes a filter's patterns from the parentheses that end its name.
QStringList NameFilters(const std::string& filter) {
    QStringList out;
    for (const auto& entry : ParseFileFilter(filter)) {
        QString name = ui::qt::ToQt(entry.name);
        // A name that already ends in ")" is taken to carry its own patterns; otherwise they are
        // appended, so "Text" with *.txt and *.log becomes "Text (*.txt *.log)".
        if (!name.endsWith(u')')) {
            QStringList patterns;
            for (const auto& p : entry.patterns)
                patterns << ui::qt::ToQt(p);
            name += QStringLiteral(" (") + patterns.join(u' ') + u')';
        }
        out << name;
    }
    return out;
}

} // namespace

// m_wakeTarget is made here and so belongs to the constructing thread, which is why the backend
// must be built on the GUI thread for queued wake-ups to run there.
QtBackend::QtBackend() : m_wakeTarget(std::make_unique<QObject>()) {}

QtBackend::~QtBackend() {
    // Windows still alive are detached first so their widgets' signals no longer reach a Dialog,
    // then deleted at once rather than through deleteLater.
    for (auto& [dialog, window] : m_windows)
        if (window) {
            window->Detach();
            delete window.data();
        }
    if (m_cursorOverridden)
        QGuiApplication::restoreOverrideCursor();
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

// Any earlier translator is removed first, so a failed load leaves Qt's texts untranslated rather
// than in the previous language.
bool QtBackend::SetLanguage(const std::string& code) {
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    // Qt's own texts are English: nothing to load for it.
    if (code.empty() || code == "en")
        return code == "en";
    auto translator = std::make_unique<QTranslator>();
    // Loads Qt's base catalogue for the code, such as qtbase_de for "de", from Qt's translations
    // directory; on failure nothing stays installed.
    if (!translator->load(QStringLiteral("qtbase_") + ui::qt::ToQt(code),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    return true;
}

DialogWindow* QtBackend::WindowOf(const Dialog& dialog) const {
    auto it = m_windows.find(&dialog);
    return it == m_windows.end() ? nullptr : it->second.data();
}

QWidget* QtBackend::WidgetOf(const Dialog& dialog, int controlId) const {
    DialogWindow* window = WindowOf(dialog);
    return window ? window->ControlWidget(controlId) : nullptr;
}

// Without an owner the application's active window is used, which may be null; an owner without a
// window also gives null, leaving the Qt dialog parentless.
QWidget* QtBackend::OwnerWindow(Dialog* owner) const {
    if (!owner)
        return QApplication::activeWindow();
    DialogWindow* window = WindowOf(*owner);
    return window ? window->window() : nullptr;
}

platform::Result<void> QtBackend::CreateWindow(Dialog& dialog, const Rect* place) {
    DialogWindow* window = nullptr;
    // A page is a plain child widget of its parent's DialogWindow, placed at the given template
    // rectangle or at its own size at the parent's corner, and kept hidden until ShowWindow.
    if (dialog.Role() == WindowRole::Child) {
        DialogWindow* parent = dialog.Parent() ? WindowOf(*dialog.Parent()) : nullptr;
        if (!parent)
            return platform::Error{EINVAL,
                                   "dialog " + std::to_string(dialog.Id()) + ": no parent window"};
        window = new DialogWindow(dialog, parent, Qt::Widget);
        window->setAutoFillBackground(true);
        window->setGeometry(place ? parent->PixelRect(*place)
                                  : QRect(QPoint(0, 0), window->ClientSize()));
        window->hide();
    } else {
        QWidget* owner = dialog.Owner() ? OwnerWindow(dialog.Owner()) : nullptr;
        window = new DialogWindow(dialog, owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        window->setFixedSize(window->ClientSize());
        // Centred over its owner, or on the screen when it has none (and
        // where the system has no screen, left where it is).
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (owner || screen) {
            // For a 400×300 window over an owner at (100,100) sized 800×600, the centre is
            // (499,399), so the window's corner lands at (300,250).
            const QRect around = owner ? owner->geometry() : screen->availableGeometry();
            QRect placed(QPoint(0, 0), window->size());
            placed.moveCenter(around.center());
            window->move(placed.topLeft());
        }
        window->setWindowTitle(ui::qt::ToQt(dialog.Caption()));
        // Fallback names may come from the caption, so they are set after the title.
        window->UpdateFallbackNames();
        window->setAcceptDrops(true);
        // Modality is set here, before the window is first shown.
        if (dialog.Role() == WindowRole::Modal)
            window->setWindowModality(Qt::ApplicationModal);
    }
    m_windows[&dialog] = window;
    return {};
}

// The entry is erased before the window goes, so calls for this dialog made meanwhile find no
// window.
void QtBackend::DestroyWindow(Dialog& dialog) {
    auto it = m_windows.find(&dialog);
    if (it == m_windows.end())
        return;
    QPointer<DialogWindow> window = it->second;
    m_windows.erase(it);
    // A window Qt has already deleted, for instance along with its parent, leaves a null QPointer
    // and nothing more to do.
    if (!window)
        return;
    window->Detach();
    window->hide();
    // Later: the window may be inside one of its own widgets' signals.
    window->deleteLater();
}

void QtBackend::ShowWindow(Dialog& dialog, bool shown) {
    DialogWindow* window = WindowOf(dialog);
    if (!window)
        return;
    window->setVisible(shown);
    // Only top-level windows are raised and activated; a page just becomes visible.
    if (shown && window->isWindow())
        BringToForeground(dialog);
}

platform::Result<void> QtBackend::RunModalLoop(Dialog& dialog) {
    DialogWindow* window = WindowOf(dialog);
    if (!window)
        return platform::Error{EINVAL, "dialog " + std::to_string(dialog.Id()) + " has no window"};
    // A dialog that already ended, for example through EndDialog in its init hook, returns at
    // once, as no later quit would ever reach the loop.
    if (dialog.HasEnded())
        return {};
    QEventLoop loop;
    window->modalLoop = &loop;
    // Blocks here, handling events, until EndModalLoop quits this stack-held loop; modalLoop is a
    // QPointer, so it turns null once the loop is destroyed.
    loop.exec(QEventLoop::DialogExec);
    return {};
}

void QtBackend::EndModalLoop(Dialog& dialog) {
    DialogWindow* window = WindowOf(dialog);
    // After RunModalLoop has returned, modalLoop is null and nothing is quit.
    if (window && window->modalLoop)
        window->modalLoop->quit();
}

void QtBackend::ControlChanged(Dialog& dialog, const Control& control, Change what) {
    if (DialogWindow* window = WindowOf(dialog))
        window->Sync(control, what);
}

void QtBackend::CaptionChanged(Dialog& dialog) {
    if (DialogWindow* window = WindowOf(dialog)) {
        window->setWindowTitle(ui::qt::ToQt(dialog.Caption()));
        window->UpdateFallbackNames();
    }
}

void QtBackend::SetTimer(Dialog& dialog, int timerId, int milliseconds) {
    if (DialogWindow* window = WindowOf(dialog))
        window->StartTimer(timerId, milliseconds);
}

void QtBackend::KillTimer(Dialog& dialog, int timerId) {
    if (DialogWindow* window = WindowOf(dialog))
        window->StopTimer(timerId);
}

void QtBackend::SetFocus(Dialog& dialog, int controlId) {
    if (QWidget* widget = WidgetOf(dialog, controlId))
        widget->setFocus(Qt::OtherFocusReason);
}

void QtBackend::BringToForeground(Dialog& dialog) {
    DialogWindow* window = WindowOf(dialog);
    if (!window)
        return;
    // The offscreen platform has no stacking order to change.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window->window()->raise();
    // Activation is still asked for on the offscreen platform.
    window->window()->activateWindow();
}

void QtBackend::Repaint(Dialog& dialog) {
    if (DialogWindow* window = WindowOf(dialog))
        window->repaint();
}

bool QtBackend::CanLoadImage(const Image& image) {
    return !LoadImage(image).isNull();
}

void QtBackend::SetIcon(Dialog& dialog, const Image& icon) {
    if (DialogWindow* window = WindowOf(dialog))
        window->setWindowIcon(QIcon(QPixmap::fromImage(LoadImage(icon))));
}

namespace {
QFont FontOf(const std::string& name, int points) {
    QFont font(ui::qt::ToQt(name));
    // A size of zero or less falls back to 8 points.
    font.setPointSize(points > 0 ? points : 8);
    return font;
}
} // namespace

BaseUnits QtBackend::MeasureFont(const std::string& fontName, int points) {
    return MeasureBaseUnits(FontOf(fontName, points));
}

Size QtBackend::MeasureText(const std::string& fontName, int points, const std::string& text,
                            int maxWidth) {
    const QFontMetrics metrics(FontOf(fontName, points));
    // With a width, the text wraps inside it with practically unbounded height; without one, it is
    // measured unwrapped.
    const QRect bounds = maxWidth > 0 ? metrics.boundingRect(QRect(0, 0, maxWidth, 100000),
                                                             Qt::TextWordWrap, ui::qt::ToQt(text))
                                      : metrics.boundingRect(QRect(), 0, ui::qt::ToQt(text));
    return Size{bounds.width(), bounds.height()};
}

Size QtBackend::ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without any screen a 1024×768 size is reported.
    if (!screen)
        return Size{1024, 768};
    const QSize size = screen->size();
    return Size{size.width(), size.height()};
}

// Qt stacks override cursors, so m_cursorOverridden keeps at most one of ours on the stack: a
// change replaces it and Arrow pops it.
void QtBackend::SetCursor(Cursor cursor) {
    m_cursor = cursor;
    if (cursor == Cursor::Arrow) {
        if (m_cursorOverridden)
            QGuiApplication::restoreOverrideCursor();
        m_cursorOverridden = false;
        return;
    }
    // Every cursor other than Arrow and Wait shows as BusyCursor.
    const QCursor shape(cursor == Cursor::Wait ? Qt::WaitCursor : Qt::BusyCursor);
    if (m_cursorOverridden)
        QGuiApplication::changeOverrideCursor(shape);
    else
        QGuiApplication::setOverrideCursor(shape);
    m_cursorOverridden = true;
}

void QtBackend::ProcessPendingMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Qt's pending events go first, then the application's message queue.
    PumpMessages();
}

void QtBackend::WakeFromAnyThread() {
    // Only the first call before a pump runs queues one; the flag is cleared on the GUI thread
    // before pumping, so a wake arriving during the pump queues another.
    if (m_wakePending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        m_wakeTarget.get(),
        [this] {
            m_wakePending = false;
            PumpMessages();
        },
        Qt::QueuedConnection);
}

int QtBackend::AskMessageBox(Dialog* owner, const MessageBoxRequest& request) {
    QMessageBox box(ToQt(request.icon), ui::qt::ToQt(request.caption), ui::qt::ToQt(request.text),
                    ToQt(request.buttons), OwnerWindow(owner));
    box.exec();
    // exec's return value is not used; the button that was clicked is translated instead.
    return FromQt(box.standardButton(box.clickedButton()));
}

std::optional<std::string> QtBackend::AskFile(Dialog* owner, const FileDialogRequest& request) {
    QFileDialog dialog(OwnerWindow(owner), ui::qt::ToQt(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool save = request.mode == FileDialogMode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving, or opening without mustExist, accepts names of files that do not exist yet.
    dialog.setFileMode(save || !request.mustExist ? QFileDialog::AnyFile
                                                  : QFileDialog::ExistingFile);
    if (save && !request.overwritePrompt)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QStringList filters = NameFilters(request.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(ui::qt::ToQt(NormalizedExtension(request.defaultExtension)));
    if (!request.proposedName.empty())
        dialog.selectFile(ui::qt::ToQt(request.proposedName));
    // Cancelling, or ending with nothing selected, gives nullopt; otherwise the first selected
    // path, converted to UTF-8.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ui::qt::FromQt(dialog.selectedFiles().front());
}

int QtBackend::AskPopupMenu(Dialog& owner, const PopupMenu& menu, int anchorControlId) {
    QMenu popup(OwnerWindow(&owner));
    for (const auto& item : menu.Items()) {
        QAction* action = popup.addAction(ui::qt::ToQt(item.text));
        action->setData(item.command);
        action->setEnabled(item.enabled);
    }
    QWidget* anchor = WidgetOf(owner, anchorControlId);
    // The menu opens under the anchor control's bottom-left corner, or at the mouse pointer when
    // that control has no widget.
    const QPoint at = anchor ? anchor->mapToGlobal(anchor->rect().bottomLeft()) : QCursor::pos();
    QAction* chosen = popup.exec(at);
    // Each action carries its item's command; a dismissed menu gives 0.
    return chosen ? chosen->data().toInt() : 0;
}

bool QtBackend::AskPrint(Dialog& dialog, int browserId) {
    // dynamic_cast yields null for a missing control and for one that is not a browser, and either
    // case returns false.
    auto* browser = dynamic_cast<BrowserView*>(WidgetOf(dialog, browserId));
    if (!browser)
        return false;
    QPrinter printer;
    QPrintDialog ask(&printer, OwnerWindow(&dialog));
    // A cancelled print dialog returns false without printing anything.
    if (ask.exec() != QDialog::Accepted)
        return false;
    return browser->PrintTo(printer);
}

bool QtBackend::PrintToFile(Dialog& dialog, int browserId, const std::string& pdfPath) {
    auto* browser = dynamic_cast<BrowserView*>(WidgetOf(dialog, browserId));
    return browser && browser->PrintToPdfFile(ui::qt::ToQt(pdfPath));
}

} // namespace ui::qt
