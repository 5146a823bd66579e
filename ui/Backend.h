#pragma once
// What a window system must do for the dialog model. Two implement it:
// headless/ (tests: a scripted user, nothing drawn) and qt/ (people).
//
// One backend is current per process, as there is one window system per
// process: the program (or a test) installs it with ScopedBackend before it
// creates windows and keeps it alive while any window exists. A dialog keeps
// the backend that was current when its window was created.
//
// Prompts (message boxes, file dialogs, popup menus, print dialogs) go
// through non-virtual entry points that record every request and take a
// queued "next answer" before asking the user; tests queue the answers, so
// a prompt never waits for a person in a test.

#include "platform/Result.h"
#include "ui/Control.h"
#include "ui/Cursor.h"
#include "ui/Dialog.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "ui/PopupMenu.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// One request to print a browser control's document.
struct PrintRecord {
    int dialogId = 0;
    int browserId = 0;
    std::string location;               // what the browser showed
    std::optional<std::string> pdfPath; // a queued answer's file; none = cancelled or asked
    bool printed = false;               // the result the caller got
};

class Backend {
public:
    virtual ~Backend() = default;

    // --- windows (called by Dialog)
    // place: for a child page, its rectangle in the parent's template units.
    virtual platform::Result<void> CreateWindow(Dialog& dialog, const Rect* place) = 0;
    virtual void DestroyWindow(Dialog& dialog) = 0;
    virtual void ShowWindow(Dialog& dialog, bool shown) = 0;
    // Returns when dialog.HasEnded(); an error when it cannot wait for that.
    virtual platform::Result<void> RunModalLoop(Dialog& dialog) = 0;
    virtual void EndModalLoop(Dialog& dialog) = 0;
    virtual void ControlChanged(Dialog& dialog, const Control& control, Change what) = 0;
    virtual void CaptionChanged(Dialog& dialog) = 0;
    virtual void SetTimer(Dialog& dialog, int timerId, int milliseconds) = 0;
    virtual void KillTimer(Dialog& dialog, int timerId) = 0;
    virtual void SetFocus(Dialog& dialog, int controlId) = 0;
    virtual void BringToForeground(Dialog& dialog) = 0;
    // Paints the window now, while the program works on without returning to the loop.
    virtual void Repaint(Dialog& dialog) = 0;
    virtual bool CanLoadImage(const Image& image) = 0;
    virtual void SetIcon(Dialog& dialog, const Image& icon) = 0;

    // --- measuring, for windows laid out at run time (message forms)
    // The base units of a font (average character width and height).
    virtual BaseUnits MeasureFont(const std::string& fontName, int points) = 0;
    // The size of text in that font, wrapped at maxWidth pixels (0 = no wrapping).
    virtual Size MeasureText(const std::string& fontName, int points, const std::string& text,
                             int maxWidth) = 0;
    virtual Size ScreenSize() = 0;

    // A call on a control number the dialog does not have: ignored, as the
    // window system does; a test backend reports it.
    virtual void UnknownControl(const Dialog& /*dialog*/, int /*controlId*/,
                                const char* /*operation*/) {}

    // --- application-wide
    // The window system's own texts (message-box buttons, file dialogs) in
    // the interface's language, a code such as "es" or "en"; false when the
    // window system has no texts in that language (its own then stay).
    virtual bool SetLanguage(const std::string& /*code*/) { return false; }
    virtual void SetCursor(Cursor cursor) = 0;
    Cursor CurrentCursor() const { return m_cursor; }
    // Handles what is pending, then runs the message pump (below).
    virtual void ProcessPendingMessages() = 0;
    // The application's own message queue, pumped by the window system's
    // event loop while it waits ("process pending messages").
    void SetMessagePump(std::function<void()> pump) { m_pump = std::move(pump); }
    void PumpMessages() {
        if (m_pump)
            m_pump();
    }
    // Called on any thread after a message was queued: an event loop that
    // sleeps wakes up and pumps. Must be thread-safe.
    virtual void WakeFromAnyThread() {}

    void SetApplicationTitle(std::string title) { m_title = std::move(title); }
    const std::string& ApplicationTitle() const { return m_title; }

    // --- prompts
    int MessageBox(Dialog* owner, MessageBoxRequest request);
    std::optional<std::string> FileDialog(Dialog* owner, const FileDialogRequest& request);
    int TrackPopupMenu(Dialog& owner, const PopupMenu& menu, int anchorControlId);
    bool Print(Dialog& dialog, int browserId);

    void SetNextMessageAnswer(int answer) { m_messageAnswers.push_back(answer); }
    void SetNextFileAnswer(std::optional<std::string> path) {
        m_fileAnswers.push_back(std::move(path));
    }
    void SetNextMenuCommand(int command) { m_menuAnswers.push_back(command); }
    // A printed copy goes to pdfPath instead of asking for a printer; nothing cancels.
    void SetNextPrintAnswer(std::optional<std::string> pdfPath) {
        m_printAnswers.push_back(std::move(pdfPath));
    }
    size_t PendingAnswers() const {
        return m_messageAnswers.size() + m_fileAnswers.size() + m_menuAnswers.size() +
               m_printAnswers.size();
    }

    const std::vector<MessageRecord>& Messages() const { return m_messages; }
    const std::vector<FileDialogRequest>& FileRequests() const { return m_fileRequests; }
    const std::vector<std::vector<MenuItem>>& MenusShown() const { return m_menus; }
    const std::vector<PrintRecord>& Prints() const { return m_prints; }
    int PrintRequests() const { return static_cast<int>(m_prints.size()); }

protected:
    virtual int AskMessageBox(Dialog* owner, const MessageBoxRequest& request) = 0;
    virtual std::optional<std::string> AskFile(Dialog* owner, const FileDialogRequest& request) = 0;
    virtual int AskPopupMenu(Dialog& owner, const PopupMenu& menu, int anchorControlId) = 0;
    virtual bool AskPrint(Dialog& dialog, int browserId) = 0;
    virtual bool PrintToFile(Dialog& dialog, int browserId, const std::string& pdfPath) = 0;

    Cursor m_cursor = Cursor::Arrow;

private:
    std::function<void()> m_pump;
    std::string m_title = "Corvane";
    std::deque<int> m_messageAnswers;
    std::deque<std::optional<std::string>> m_fileAnswers;
    std::deque<int> m_menuAnswers;
    std::deque<std::optional<std::string>> m_printAnswers;
    std::vector<MessageRecord> m_messages;
    std::vector<FileDialogRequest> m_fileRequests;
    std::vector<std::vector<MenuItem>> m_menus;
    std::vector<PrintRecord> m_prints;
};

// The current backend, nullptr when none is installed.
Backend* CurrentBackend();

// Installs a backend for its lifetime and restores the previous one after.
class ScopedBackend {
public:
    explicit ScopedBackend(Backend& backend);
    ~ScopedBackend();
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

private:
    Backend* m_previous;
};

} // namespace ui
