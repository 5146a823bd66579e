#pragma once
// The Qt window of one dialog: a top-level window (modal or modeless) or a
// page inside its parent's window. It makes one widget per template item at
// the item's rectangle (dialog units turned into pixels with the dialog
// font's base units), mirrors the model's state into the widgets and hands
// what the user does to the Dialog. Once the Dialog lets go of it
// (Detach), it ignores its widgets' signals and waits to be deleted.

#include "ui/Dialog.h"
#include "ui/Geometry.h"

#include <QEventLoop>
#include <QFont>
#include <QPointer>
#include <QWidget>

#include <map>
#include <vector>

class QTimer;

namespace ui::qt {

// The base units of a font as the window system measures them: the average
// width of the 52 letters, rounded, and the font's height.
BaseUnits MeasureBaseUnits(const QFont& font);
QFont DialogFont(const DialogTemplate& tmpl);

class DialogWindow : public QWidget {
public:
    DialogWindow(Dialog& dialog, QWidget* parent, Qt::WindowFlags flags);

    Dialog* LiveDialog() const { return m_dialog; }
    void Detach();

    BaseUnits Base() const { return m_base; }
    QRect PixelRect(const Rect& rect) const; // template units to pixels in this window
    QSize ClientSize() const;

    QWidget* ControlWidget(int controlId) const;
    void Sync(const Control& control, Change what);
    // After the user changed a widget: show the model's word on it.
    void Resync(int controlId);
    // Names the controls no label names after their group box, else the
    // caption (again after either changed).
    void UpdateFallbackNames();

    void StartTimer(int timerId, int milliseconds);
    void StopTimer(int timerId);

    QPointer<QEventLoop> modalLoop;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The title bar's menu belongs to the window manager here: the entries a
    // program adds to its system menu open with a right click on the
    // window's free area instead.
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildControls();

    Dialog* m_dialog;
    BaseUnits m_base;
    std::vector<QWidget*> m_widgets; // one per control, in the model's order
    // Controls named by their group box (its index) or the caption (-1).
    std::vector<std::pair<size_t, long>> m_fallbackNames;
    std::map<int, QTimer*> m_timers;
};

} // namespace ui::qt
