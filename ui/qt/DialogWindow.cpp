/*
 * Hosts a Dialog model in a Qt window. It measures base units from the dialog's font, builds one
 * widget per control in the model's order, links labels, and fills in fallback accessible names.
 * Model changes arrive through Sync and Resync. Keys, the close box, dropped files, the context
 * menu and activation are passed to the dialog's User* calls. After Detach the timers are stopped
 * and each handler does nothing or falls back to Qt's default.
 */
#include "ui/qt/DialogWindow.h"

#include "ui/qt/ControlWidgets.h"
#include "ui/qt/QtText.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace ui::qt {

// The alphabet's width over 26 is twice the average character width, and halving it rounds up. For
// example, a width of 312 gives 12, then (12 + 1) / 2 = 6.
BaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return BaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

QFont DialogFont(const DialogTemplate& tmpl) {
    QFont font(ToQt(tmpl.fontName));
    // A template without a point size falls back to 8 points.
    font.setPointSize(tmpl.fontPoints > 0 ? tmpl.fontPoints : 8);
    return font;
}

DialogWindow::DialogWindow(Dialog& dialog, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_dialog(&dialog) {
    const QFont font = DialogFont(dialog.Template());
    setFont(font);
    m_base = MeasureBaseUnits(font);
    BuildControls();
}

QRect DialogWindow::PixelRect(const Rect& rect) const {
    // A pixel template's rectangles are used unchanged; others are scaled by the measured base
    // units. With no dialog, the scaling is applied.
    const Rect pixels = m_dialog && m_dialog->Template().units == Units::Pixels
                            ? rect
                            : DialogUnitsToPixels(rect, m_base);
    return QRect(pixels.x, pixels.y, pixels.width, pixels.height);
}

QSize DialogWindow::ClientSize() const {
    const QRect rect =
        PixelRect(Rect{0, 0, m_dialog->Template().width, m_dialog->Template().height});
    return rect.size();
}

void DialogWindow::BuildControls() {
    const auto& controls = m_dialog->Controls();
    m_widgets.reserve(controls.size());
    for (const auto& control : controls)
        m_widgets.push_back(CreateControlWidget(*this, control));
    // Each control is paired with the one before it, so a label names the control written right
    // after it.
    for (size_t i = 1; i < controls.size(); ++i)
        LinkLabel(m_widgets[i - 1], controls[i - 1], m_widgets[i], controls[i]);
    // Controls that are named by others and still have no name take the text of the nearest
    // earlier group box that fully contains them, or the dialog's caption when none does. The
    // pairs are kept so that UpdateFallbackNames can refresh them.
    for (size_t i = 0; i < controls.size(); ++i) {
        if (!NamedByOthers(controls[i].kind()) || !m_widgets[i]->accessibleName().isEmpty())
            continue;
        long source = -1;
        const Rect& r = controls[i].tmpl.rect;
        // j counts down from i - 1 to 0, so the nearest group box is found first. For i = 0 the
        // loop does not run.
        for (size_t j = i; j-- > 0;) {
            const Rect& g = controls[j].tmpl.rect;
            if (controls[j].kind() == ControlKind::GroupBox && r.x >= g.x && r.y >= g.y &&
                r.x + r.width <= g.x + g.width && r.y + r.height <= g.y + g.height) {
                source = static_cast<long>(j);
                break;
            }
        }
        m_fallbackNames.emplace_back(i, source);
    }
    UpdateFallbackNames();
    // A group box only frames the controls written after it; it stays below them.
    for (QWidget* widget : m_widgets)
        if (qobject_cast<QGroupBox*>(widget))
            widget->lower();
}

void DialogWindow::Detach() {
    for (auto& [id, timer] : m_timers)
        timer->stop();
    m_dialog = nullptr;
    if (modalLoop)
        modalLoop->quit();
}

QWidget* DialogWindow::ControlWidget(int controlId) const {
    if (!m_dialog)
        return nullptr;
    const auto& controls = m_dialog->Controls();
    for (size_t i = 0; i < controls.size() && i < m_widgets.size(); ++i)
        if (controls[i].id() == controlId)
            return m_widgets[i];
    return nullptr;
}

void DialogWindow::Sync(const Control& control, Change what) {
    if (!m_dialog)
        return;
    const auto& controls = m_dialog->Controls();
    // The control is located by its address in the model's vector, so a Control outside that
    // vector is ignored.
    if (controls.empty() || &control < controls.data() ||
        &control >= controls.data() + controls.size())
        return;
    const size_t index = static_cast<size_t>(&control - controls.data());
    if (index < m_widgets.size())
        SyncControlWidget(m_widgets[index], control, what);
    // Only a text change can alter a group box's text used as a fallback name, so other changes
    // skip the refresh.
    if (what == Change::Text)
        UpdateFallbackNames();
}

void DialogWindow::UpdateFallbackNames() {
    if (!m_dialog)
        return;
    const auto& controls = m_dialog->Controls();
    for (const auto& [index, source] : m_fallbackNames) {
        const std::string& text =
            source >= 0 ? controls[static_cast<size_t>(source)].text : m_dialog->Caption();
        m_widgets[index]->setAccessibleName(StaticText(text));
    }
}

void DialogWindow::Resync(int controlId) {
    if (!m_dialog)
        return;
    if (const Control* control = m_dialog->Find(controlId)) {
        QWidget* widget = ControlWidget(controlId);
        for (Change what : {Change::Text, Change::Check, Change::Selection})
            SyncControlWidget(widget, *control, what);
    }
}

void DialogWindow::StartTimer(int timerId, int milliseconds) {
    // The reference creates an empty slot in the map on first use. Each timer number therefore
    // gets one QTimer, which later starts reuse with the new interval.
    QTimer*& timer = m_timers[timerId];
    if (!timer) {
        timer = new QTimer(this);
        QObject::connect(timer, &QTimer::timeout, this, [this, timerId] {
            // A timeout that arrives after Detach is dropped.
            if (m_dialog)
                m_dialog->FireTimer(timerId);
        });
    }
    timer->start(milliseconds);
}

void DialogWindow::StopTimer(int timerId) {
    auto it = m_timers.find(timerId);
    if (it != m_timers.end())
        it->second->stop();
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
    if (!m_dialog)
        return QWidget::keyPressEvent(event);
    // Escape and Enter go to the dialog and are consumed. All other keys go through Qt's normal
    // handling.
    switch (event->key()) {
    case Qt::Key_Escape:
        m_dialog->UserPressEscape();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_dialog->UserPressEnter();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void DialogWindow::closeEvent(QCloseEvent* event) {
    // The close box asks the dialog (Cancel); the window goes when the dialog ends.
    event->ignore();
    if (m_dialog)
        m_dialog->UserClose();
}

// Only drags that carry URLs are accepted; dropEvent then keeps just the local files.
void DialogWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (m_dialog && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void DialogWindow::dropEvent(QDropEvent* event) {
    if (!m_dialog)
        return;
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths.push_back(FromQt(url.toLocalFile()));
    // A drop with no local file is left unaccepted, and the dialog is not told about it.
    if (paths.empty())
        return;
    event->acceptProposedAction();
    m_dialog->UserDropFiles(paths);
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) {
    // Only a top-level window whose dialog has a system menu shows one. An item whose command is 0
    // becomes a separator.
    if (!m_dialog || !isWindow() || m_dialog->SystemMenu().empty())
        return QWidget::contextMenuEvent(event);
    QMenu menu(this);
    for (const MenuItem& item : m_dialog->SystemMenu()) {
        if (item.command == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(ToQt(item.text));
        action->setData(item.command);
        action->setEnabled(item.enabled);
    }
    QAction* chosen = menu.exec(event->globalPos());
    // m_dialog is checked again because the menu's own event loop may have let the dialog end in
    // the meantime.
    if (chosen && m_dialog)
        m_dialog->UserSystemCommand(chosen->data().toInt());
}

bool DialogWindow::event(QEvent* event) {
    // Activation is reported only for a top-level window, and before Qt's own handling of the
    // event.
    if (event->type() == QEvent::WindowActivate && m_dialog && isWindow())
        m_dialog->UserActivate();
    return QWidget::event(event);
}

} // namespace ui::qt
