#pragma once
// A dialog: the state of the controls of one dialog template, the handlers
// of its controls, and its life as a window. Workflow code derives from it
// (or holds one), wires handlers by control number and notification, and
// changes control state; a backend (headless/ or qt/) draws that state and
// reports what the user does through the User* calls.
//
// Life of a window, as the window system runs it:
//   RunModal: create -> OnInitDialog -> shown (OnShowWindow(true)) -> the
//     user acts until EndDialog -> hidden (OnShowWindow(false)) -> child pages
//     and the window destroyed (OnDestroy) -> the result code. EndDialog in
//     OnInitDialog ends before the window is shown.
//   CreateChild: a page inside a parent dialog over a placeholder's
//     rectangle, created hidden, OnInitDialog run; ShowWindow shows it.
//   CreateModeless: a top-level window without a loop of its own.
// Control state is set from the template each time the window is created,
// so a dialog object that runs twice starts from the template both times.
//
// Notifications go to the handler registered for (control, notification);
// an unhandled click or command on 1 (OK) calls OnOK, on 2 (Cancel)
// OnCancel, on any other number OnCommand. Calls on a control number the
// dialog does not have are ignored and read as empty, as the window system
// does; the backend hears of each (Backend::UnknownControl), and the
// headless backend of the tests fails on them (strict mode).
//
// Errors: RunModal, CreateChild and CreateModeless return an error when no
// backend is installed, when the window already exists, or when the
// backend fails (the headless backend fails a modal dialog that waits for a
// user whose script has nothing left for it).

#include "platform/Result.h"
#include "ui/Control.h"
#include "ui/DialogResult.h"
#include "ui/DialogTemplate.h"
#include "ui/PopupMenu.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ui {

class Backend;

enum class Notify { Click, DoubleClick, SelectionChange, EditChange };
enum class WindowRole { Modal, Modeless, Child };

class Dialog {
public:
    using Handler = std::function<void()>;

    explicit Dialog(DialogTemplate tmpl);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    int Id() const { return m_template.id; }
    const DialogTemplate& Template() const { return m_template; }

    // --- life as a window
    platform::Result<int> RunModal(Dialog* owner = nullptr);
    int DoModal(Dialog* owner = nullptr); // RunModal's result, -1 on failure
    platform::Result<void> CreateChild(Dialog& parent, int placeholderId);
    platform::Result<void> CreateChild(Dialog& parent, Rect rectInParentUnits);
    platform::Result<void> CreateModeless(Dialog* owner = nullptr);
    void Destroy();
    void ShowWindow(bool show);
    void EndDialog(int result);

    bool IsCreated() const { return m_created; }
    bool IsShown() const { return m_shown; }
    bool HasEnded() const { return m_ended; }
    int ResultCode() const { return m_result; }
    WindowRole Role() const { return m_role; }
    Dialog* Parent() const { return m_parent; }
    Dialog* Owner() const { return m_owner; }
    Dialog& TopLevel();
    const std::vector<Dialog*>& Children() const { return m_children; }
    Backend* WindowBackend() const { return m_backend; }

    // --- handlers
    void On(int controlId, Notify notification, Handler handler);

    // --- caption and controls
    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption);

    bool HasControl(int id) const { return Find(id) != nullptr; }
    const Control* Find(int id) const;
    const std::vector<Control>& Controls() const { return m_controls; }
    Rect ControlRect(int id) const; // template units

    std::string Text(int id) const;
    void SetText(int id, std::string text); // an edit reports EditChange, as the window system does

    bool IsChecked(int id) const;
    void SetCheck(int id, bool checked);
    void CheckRadio(int id); // checks id and unchecks the rest of its group

    bool IsEnabled(int id) const;
    void EnableControl(int id, bool enabled);
    bool IsControlVisible(int id) const;
    void ShowControl(int id, bool visible);

    // Lists, combos and tabs. A sorted list inserts in text order; AddItem
    // returns the index the item got, -1 for a control without items.
    int AddItem(int id, std::string text, std::uint64_t data = 0,
                std::optional<Color> color = std::nullopt);
    int InsertItem(int id, int index, std::string text, std::uint64_t data = 0,
                   std::optional<Color> color = std::nullopt);
    void DeleteItem(int id, int index);
    void ClearItems(int id);
    int ItemCount(int id) const;
    std::string ItemText(int id, int index) const;
    std::uint64_t ItemData(int id, int index) const;
    void SetItemData(int id, int index, std::uint64_t data);
    std::optional<Color> ItemColor(int id, int index) const;
    // The item's accessible description (ListItem::description).
    std::string ItemDescription(int id, int index) const;
    void SetItemDescription(int id, int index, std::string description);
    int Selection(int id) const;
    void SetSelection(int id, int index); // no notification, as the window system does

    void SetRange(int id, int minimum, int maximum);
    void SetPosition(int id, int position);
    int Position(int id) const;

    // False when the backend cannot read the picture; the control keeps its old one.
    bool SetImage(int id, Image image);

    void Navigate(int id, std::string location);
    std::string Location(int id) const;
    bool Print(int id); // false when printing was cancelled or failed

    void PlayAnimation(int id, bool play);

    void SetTextColor(int id, std::optional<Color> color);
    void SetBackgroundColor(int id, std::optional<Color> color);

    // --- window services
    void SetTimer(int timerId, int milliseconds);
    void KillTimer(int timerId);
    bool HasTimer(int timerId) const { return m_timers.count(timerId) != 0; }
    const std::set<int>& Timers() const { return m_timers; }
    void SetFocus(int controlId);
    int FocusedControl() const { return m_focus; }
    void BringToForeground();
    // Paints the window at once (long work on the main thread shows its progress so).
    void Repaint();
    // The window's icon (title bar and task switcher); false when unreadable.
    bool SetIcon(Image icon);
    // The window's system menu: entries the program adds below the window
    // system's own (command 0 is a separator). A chosen entry comes back as
    // UserSystemCommand. Each new window starts without entries.
    void AppendSystemMenu(int command, std::string text);
    const std::vector<MenuItem>& SystemMenu() const { return m_systemMenu; }

    // --- what the user did (called by backends and the scripted user)
    void UserClick(int id);                         // checks/unchecks boxes and radios, then Click
    void UserDoubleClick(int id);                   // DoubleClick
    void UserSelect(int id, int index);             // selection, then SelectionChange
    std::string UserEdit(int id, std::string text); // keeps digits and the length limit, EditChange
    void UserPressEnter();                          // the default button, else OK
    void UserPressEscape();                         // Cancel of the top-level dialog
    void UserClose();                               // the window's close box: Cancel
    void UserDropFiles(const std::vector<std::string>& paths);
    void UserActivate();
    void Command(int id);                // a command from a menu or an accelerator
    void UserSystemCommand(int command); // an entry of the system menu: OnSysCommand
    void FireTimer(int timerId);

    // The text an edit of that template keeps of typed input.
    static std::string FitEditText(const ControlTemplate& edit, std::string text);

protected:
    virtual void OnInitDialog() {}
    virtual void OnShowWindow(bool /*shown*/) {}
    virtual void OnTimer(int /*timerId*/) {}
    virtual void OnOK() { EndDialog(kIdOk); }
    virtual void OnCancel() { EndDialog(kIdCancel); }
    virtual void OnCommand(int /*id*/) {}
    virtual void OnSysCommand(int /*command*/) {}
    virtual void OnDropFiles(const std::vector<std::string>& /*paths*/) {}
    virtual void OnActivate() {}
    virtual void OnDestroy() {}

private:
    Control* FindMutable(int id);
    // Find for the calls that act on a control: a number the dialog lacks is
    // told to the backend (ignored for people, a failure in tests).
    const Control* Require(int id, const char* operation) const;
    Control* RequireMutable(int id, const char* operation);
    void Changed(const Control& control, Change what);
    void ResetControls();
    void Dispatch(int id, Notify notification);
    platform::Result<void> Create(Dialog* parent, Dialog* owner, WindowRole role,
                                  const Rect* place);
    std::vector<int> RadioGroup(int id) const;
    int InsertItemAt(Control& control, int index, ListItem item);

    DialogTemplate m_template;
    std::string m_caption;
    std::vector<Control> m_controls;
    std::map<std::pair<int, Notify>, Handler> m_handlers;
    std::set<int> m_timers;
    std::vector<MenuItem> m_systemMenu;
    std::vector<Dialog*> m_children;
    Backend* m_backend = nullptr;
    Dialog* m_parent = nullptr;
    Dialog* m_owner = nullptr;
    WindowRole m_role = WindowRole::Modal;
    bool m_created = false;
    bool m_shown = false;
    bool m_ended = false;
    bool m_inModalLoop = false;
    int m_result = 0;
    int m_focus = 0;
};

} // namespace ui
