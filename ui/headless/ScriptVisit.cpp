/*
 * Builds the actions of one scripted visit. Each builder stores a description and a closure, and
 * returns the visit so calls can be chained. The closures run later, in HeadlessBackend::RunVisit,
 * against the visited dialog. Each returns an empty string on success or a reason, which becomes a
 * recorded failure. Control actions look for the control in the visited dialog and then its
 * parents, and refuse unreachable ones before calling the dialog's User* methods. Answer actions
 * only set the backend's answer for the next prompt.
 */
#include "ui/headless/ScriptVisit.h"

#include "ui/headless/HeadlessBackend.h"

namespace ui {

namespace {

// The dialog that holds the control: the visited one or a parent.
Dialog* Owning(Dialog& dialog, int controlId) {
    // The first dialog up the parent chain that has the number wins, so a page's own control
    // shadows a same-numbered control of its wizard. A page's visit can still reach the wizard's
    // buttons.
    for (Dialog* d = &dialog; d; d = d->Parent())
        if (d->HasControl(controlId))
            return d;
    return nullptr;
}

// Why the user cannot reach that control, or empty when it can.
std::string Unreachable(Dialog* owner, int controlId) {
    if (!owner)
        return "there is no control " + std::to_string(controlId);
    const Control* control = owner->Find(controlId);
    const std::string name = "control " + std::to_string(controlId) +
                             (control->text.empty() ? std::string() : " \"" + control->text + "\"");
    // A control is unreachable if any enclosing dialog is not shown, not only its own.
    for (Dialog* d = owner; d; d = d->Parent())
        if (!d->IsShown())
            return name + " is in dialog " + std::to_string(d->Id()) + ", which is not shown";
    // Reasons are checked in order (dialog not shown, then hidden, then disabled), and only the
    // first one found is reported.
    if (!control->visible)
        return name + " is hidden";
    if (!control->enabled)
        return name + " is disabled";
    return {};
}

} // namespace

ScriptVisit& ScriptVisit::Add(std::string description,
                              std::function<std::string(Dialog&, HeadlessBackend&)> run) {
    // Actions run in the order they were added.
    m_actions.push_back(Action{std::move(description), std::move(run)});
    return *this;
}

ScriptVisit& ScriptVisit::Type(int controlId, std::string text) {
    // Captures by value, because the closure runs long after the builder has returned.
    return Add("type \"" + text + "\" into " + std::to_string(controlId), [=](Dialog& d,
                                                                              HeadlessBackend&) {
        Dialog* owner = Owning(d, controlId);
        if (auto why = Unreachable(owner, controlId); !why.empty())
            return why;
        const Control* control = owner->Find(controlId);
        // Only edits and combo boxes accept typed text.
        if (control->kind() != ControlKind::Edit && control->kind() != ControlKind::ComboBox)
            return std::string("control ") + std::to_string(controlId) + " is not an edit";
        if (control->tmpl.Is(Style::ReadOnly))
            return "control " + std::to_string(controlId) + " is read-only";
        owner->UserEdit(controlId, text);
        return std::string();
    });
}

ScriptVisit& ScriptVisit::Click(int controlId) {
    return Add("click " + std::to_string(controlId), [=](Dialog& d, HeadlessBackend&) {
        Dialog* owner = Owning(d, controlId);
        if (auto why = Unreachable(owner, controlId); !why.empty())
            return why;
        owner->UserClick(controlId);
        return std::string();
    });
}

ScriptVisit& ScriptVisit::Check(int controlId, bool checked) {
    return Add(std::string(checked ? "check " : "uncheck ") + std::to_string(controlId),
               [=](Dialog& d, HeadlessBackend&) {
                   Dialog* owner = Owning(d, controlId);
                   if (auto why = Unreachable(owner, controlId); !why.empty())
                       return why;
                   // Clicks only when the state differs, so checking a box that is already checked
                   // does nothing.
                   if (owner->IsChecked(controlId) != checked)
                       owner->UserClick(controlId);
                   return std::string();
               });
}

ScriptVisit& ScriptVisit::Select(int controlId, int index) {
    return Add("select item " + std::to_string(index) + " of " + std::to_string(controlId),
               [=](Dialog& d, HeadlessBackend&) {
                   Dialog* owner = Owning(d, controlId);
                   if (auto why = Unreachable(owner, controlId); !why.empty())
                       return why;
                   // Example: with 3 items, only indices 0 to 2 are accepted.
                   if (index < 0 || index >= owner->ItemCount(controlId))
                       return "control " + std::to_string(controlId) + " has no item " +
                              std::to_string(index);
                   owner->UserSelect(controlId, index);
                   return std::string();
               });
}

ScriptVisit& ScriptVisit::SelectText(int controlId, std::string itemText) {
    return Add("select \"" + itemText + "\" in " + std::to_string(controlId),
               [=](Dialog& d, HeadlessBackend&) {
                   Dialog* owner = Owning(d, controlId);
                   if (auto why = Unreachable(owner, controlId); !why.empty())
                       return why;
                   // The first item with exactly equal text is selected.
                   for (int i = 0; i < owner->ItemCount(controlId); ++i)
                       if (owner->ItemText(controlId, i) == itemText) {
                           owner->UserSelect(controlId, i);
                           return std::string();
                       }
                   return "control " + std::to_string(controlId) + " has no item \"" + itemText +
                          "\"";
               });
}

ScriptVisit& ScriptVisit::DoubleClick(int controlId, int index) {
    return Add("double-click item " + std::to_string(index) + " of " + std::to_string(controlId),
               [=](Dialog& d, HeadlessBackend&) {
                   Dialog* owner = Owning(d, controlId);
                   if (auto why = Unreachable(owner, controlId); !why.empty())
                       return why;
                   if (index < 0 || index >= owner->ItemCount(controlId))
                       return "control " + std::to_string(controlId) + " has no item " +
                              std::to_string(index);
                   // The item is selected first, so the double-click handler sees it as the
                   // current selection.
                   owner->UserSelect(controlId, index);
                   owner->UserDoubleClick(controlId);
                   return std::string();
               });
}

ScriptVisit& ScriptVisit::PressEnter() {
    // Enter, Escape and Close act on the visited dialog without any reachability check.
    return Add("press Enter", [](Dialog& d, HeadlessBackend&) {
        d.UserPressEnter();
        return std::string();
    });
}

ScriptVisit& ScriptVisit::PressEscape() {
    return Add("press Escape", [](Dialog& d, HeadlessBackend&) {
        d.UserPressEscape();
        return std::string();
    });
}

ScriptVisit& ScriptVisit::Close() {
    return Add("close the window", [](Dialog& d, HeadlessBackend&) {
        d.UserClose();
        return std::string();
    });
}

ScriptVisit& ScriptVisit::DropFiles(std::vector<std::string> paths) {
    return Add("drop files", [paths](Dialog& d, HeadlessBackend&) {
        // Dropped files go to the top-level window even when the visit is for a child page.
        d.TopLevel().UserDropFiles(paths);
        return std::string();
    });
}

ScriptVisit& ScriptVisit::FireTimer(int timerId) {
    return Add("fire timer " + std::to_string(timerId), [=](Dialog& d, HeadlessBackend&) {
        // Fires the first running timer with that id, searching the visited dialog and then its
        // parents.
        for (Dialog* owner = &d; owner; owner = owner->Parent())
            if (owner->HasTimer(timerId)) {
                owner->FireTimer(timerId);
                return std::string();
            }
        return "no timer " + std::to_string(timerId) + " runs";
    });
}

ScriptVisit& ScriptVisit::AnswerMessageBox(int answer) {
    return Add("answer the next message box with " + std::to_string(answer),
               [=](Dialog&, HeadlessBackend& b) {
                   // The answer is set when this action runs, so it must come before the action
                   // that opens the message box.
                   b.SetNextMessageAnswer(answer);
                   return std::string();
               });
}

ScriptVisit& ScriptVisit::ChooseFile(std::optional<std::string> path) {
    return Add("choose " + (path ? "\"" + *path + "\"" : std::string("nothing")) +
                   " in the next file dialog",
               [=](Dialog&, HeadlessBackend& b) {
                   b.SetNextFileAnswer(path);
                   return std::string();
               });
}

ScriptVisit& ScriptVisit::ChooseMenuCommand(int command) {
    return Add("choose command " + std::to_string(command) + " in the next menu",
               [=](Dialog&, HeadlessBackend& b) {
                   b.SetNextMenuCommand(command);
                   return std::string();
               });
}

ScriptVisit& ScriptVisit::Do(std::function<void(Dialog&)> action) {
    // A test step cannot fail the visit; it always reports success.
    return Add("run a step of the test", [action = std::move(action)](Dialog& d, HeadlessBackend&) {
        action(d);
        return std::string();
    });
}

} // namespace ui
