#pragma once
// The Qt 6 Widgets backend: the windows people see. Construct it after the
// QApplication, on the GUI thread, and install it (ScopedBackend); every
// handler then runs on the GUI thread. Modal dialogs run in a nested event
// loop, timers are QTimers, message boxes QMessageBox, file dialogs
// QFileDialog (Qt's own, the same on every desktop; their texts in the
// interface's language through Qt's translations), the browser a Qt
// WebEngine view (BrowserView) printed through QPrintDialog. Files dropped on a
// top-level dialog go to the dialog. WakeFromAnyThread queues a pump of the
// application's message queue on the GUI thread.

#include "ui/Backend.h"
#include "ui/qt/DialogWindow.h"

#include <QObject>
#include <QPointer>
#include <QTranslator>

#include <atomic>
#include <map>
#include <memory>

namespace ui::qt {

class QtBackend : public Backend {
public:
    QtBackend();
    ~QtBackend() override;

    DialogWindow* WindowOf(const Dialog& dialog) const;
    QWidget* WidgetOf(const Dialog& dialog, int controlId) const;

    platform::Result<void> CreateWindow(Dialog& dialog, const Rect* place) override;
    void DestroyWindow(Dialog& dialog) override;
    void ShowWindow(Dialog& dialog, bool shown) override;
    platform::Result<void> RunModalLoop(Dialog& dialog) override;
    void EndModalLoop(Dialog& dialog) override;
    void ControlChanged(Dialog& dialog, const Control& control, Change what) override;
    void CaptionChanged(Dialog& dialog) override;
    void SetTimer(Dialog& dialog, int timerId, int milliseconds) override;
    void KillTimer(Dialog& dialog, int timerId) override;
    void SetFocus(Dialog& dialog, int controlId) override;
    void BringToForeground(Dialog& dialog) override;
    void Repaint(Dialog& dialog) override;
    bool CanLoadImage(const Image& image) override;
    void SetIcon(Dialog& dialog, const Image& icon) override;
    BaseUnits MeasureFont(const std::string& fontName, int points) override;
    Size MeasureText(const std::string& fontName, int points, const std::string& text,
                     int maxWidth) override;
    Size ScreenSize() override;
    bool SetLanguage(const std::string& code) override;
    void SetCursor(Cursor cursor) override;
    void ProcessPendingMessages() override;
    void WakeFromAnyThread() override;

protected:
    int AskMessageBox(Dialog* owner, const MessageBoxRequest& request) override;
    std::optional<std::string> AskFile(Dialog* owner, const FileDialogRequest& request) override;
    int AskPopupMenu(Dialog& owner, const PopupMenu& menu, int anchorControlId) override;
    bool AskPrint(Dialog& dialog, int browserId) override;
    bool PrintToFile(Dialog& dialog, int browserId, const std::string& pdfPath) override;

private:
    QWidget* OwnerWindow(Dialog* owner) const;

    std::map<const Dialog*, QPointer<DialogWindow>> m_windows;
    std::unique_ptr<QObject> m_wakeTarget; // lives on the GUI thread; queued pumps die with it
    std::atomic<bool> m_wakePending{false};
    bool m_cursorOverridden = false;
    std::unique_ptr<QTranslator> m_translator; // Qt's own texts in the interface's language
};

} // namespace ui::qt
