#pragma once
// The backend for tests: nothing is drawn; a scripted user acts instead of
// a person. The test writes, per dialog number, the visits the user makes
// (On(168).Click(293)...); a visit runs when a dialog of that number has
// been shown, or has become active again after a modal dialog it owned
// closed, and the window system is idle (in a modal loop or
// ProcessPendingMessages), after the dialog's own show handling.
//
// A modal dialog that still waits for the user when nothing is left to run
// fails: RunModal returns an error naming the dialog, and the failure is
// recorded (Failures(), and the failure handler if one is set) instead of
// the test hanging. Message boxes with only an OK button are answered OK;
// other prompts (questions, file dialogs, menus, print dialogs) need a
// queued answer and fail without one. Every prompt is recorded
// (Backend::Messages(), Prints() ...).
//
// Browsers draw nothing: every navigation is recorded (Navigations()), and
// navigating a control that is not a browser fails. A printed copy is the
// shown file's bytes; a browser that shows no readable file (nothing, or an
// address) prints nothing. An animation is only its running state
// (Control::playing). Timers never fire by themselves: a visit or the test
// fires them. While a modal dialog runs, the windows of the modal dialogs
// below it are disabled: visits to them wait until it has closed.

#include "ui/Backend.h"
#include "ui/headless/ScriptVisit.h"

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ui {

// One navigation of a browser control ("" = cleared).
struct NavigationRecord {
    int dialogId = 0;
    int controlId = 0;
    std::string location;

    bool operator==(const NavigationRecord&) const = default;
};

class HeadlessBackend : public Backend {
public:
    // Adds a visit to the next showing of dialog dialogId that has none yet.
    ScriptVisit& On(int dialogId);
    // Dialog numbers with visits that never ran.
    std::vector<int> ScriptLeft() const;

    const std::vector<std::string>& Failures() const { return m_failures; }
    // Strict (the default): a call on a control number a dialog lacks is a
    // failure, so a wrong number in workflow code cannot pass unnoticed.
    void SetStrictControls(bool strict) { m_strictControls = strict; }
    void UnknownControl(const Dialog& dialog, int controlId, const char* operation) override;
    void SetFailureHandler(std::function<void(const std::string&)> handler) {
        m_onFailure = std::move(handler);
    }

    // Fires a running timer of the live dialog with that number; false when none runs.
    bool FireTimer(int dialogId, int timerId);
    // Live windows, oldest first.
    const std::vector<Dialog*>& Windows() const { return m_windows; }
    Dialog* FindWindow(int dialogId) const;

    const std::vector<NavigationRecord>& Navigations() const { return m_navigations; }
    const std::vector<Cursor>& CursorHistory() const { return m_cursors; }
    const std::vector<int>& ForegroundRequests() const { return m_foreground; }

    // Backend
    platform::Result<void> CreateWindow(Dialog& dialog, const Rect* place) override;
    void DestroyWindow(Dialog& dialog) override;
    void ShowWindow(Dialog& dialog, bool shown) override;
    platform::Result<void> RunModalLoop(Dialog& dialog) override;
    void EndModalLoop(Dialog&) override {}
    void ControlChanged(Dialog& dialog, const Control& control, Change what) override;
    void CaptionChanged(Dialog&) override {}
    void SetTimer(Dialog&, int, int) override {}
    void KillTimer(Dialog&, int) override {}
    void SetFocus(Dialog&, int) override {}
    void BringToForeground(Dialog& dialog) override { m_foreground.push_back(dialog.Id()); }
    void Repaint(Dialog&) override { ++m_repaints; }
    int Repaints() const { return m_repaints; }
    bool CanLoadImage(const Image& image) override;
    void SetIcon(Dialog&, const Image&) override {}
    // Fixed metrics: 6 by 13 pixels per character (an 8-point dialog font), a 1024 by 768 screen.
    BaseUnits MeasureFont(const std::string&, int) override { return BaseUnits{6, 13}; }
    Size MeasureText(const std::string& fontName, int points, const std::string& text,
                     int maxWidth) override;
    Size ScreenSize() override { return Size{1024, 768}; }
    // Every language has texts here; the last one asked for is kept.
    bool SetLanguage(const std::string& code) override {
        m_language = code;
        return true;
    }
    const std::string& Language() const { return m_language; }
    void SetCursor(Cursor cursor) override;
    void ProcessPendingMessages() override;

protected:
    int AskMessageBox(Dialog* owner, const MessageBoxRequest& request) override;
    std::optional<std::string> AskFile(Dialog* owner, const FileDialogRequest& request) override;
    int AskPopupMenu(Dialog& owner, const PopupMenu& menu, int anchorControlId) override;
    bool AskPrint(Dialog& dialog, int browserId) override;
    bool PrintToFile(Dialog& dialog, int browserId, const std::string& pdfPath) override;

private:
    enum class EventKind { Activate, Visit };
    struct Event {
        Dialog* dialog;
        EventKind kind;
    };

    void Fail(const std::string& why);
    void QueueVisit(Dialog& dialog);
    bool Blocked(const Event& event) const;
    void RunEvent(const Event& event);
    void RunVisit(Dialog& dialog, const ScriptVisit& visit);

    std::map<int, std::deque<ScriptVisit>> m_script;
    std::deque<Event> m_events;
    std::vector<Dialog*> m_windows;
    std::vector<Dialog*> m_modals; // running modal loops, innermost last
    std::vector<std::string> m_failures;
    std::function<void(const std::string&)> m_onFailure;
    bool m_strictControls = true;
    std::vector<NavigationRecord> m_navigations;
    std::vector<Cursor> m_cursors;
    std::vector<int> m_foreground;
    int m_repaints = 0;
    std::string m_language;
};

} // namespace ui
