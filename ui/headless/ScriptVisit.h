#pragma once
// One visit of the scripted user to a dialog: the actions it takes, in
// order, the next time a dialog of that number is shown and the window
// system is idle. A control number is looked up in the visited dialog and
// then in its parents, so a wizard page's visit can press the wizard's
// buttons. The user only acts on controls that are there, visible and
// enabled (and not read-only, for typing); anything else fails the script.

#include "ui/Dialog.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class HeadlessBackend;

class ScriptVisit {
public:
    ScriptVisit& Type(int controlId, std::string text);
    ScriptVisit& Click(int controlId);
    ScriptVisit& Check(int controlId, bool checked = true); // clicks when the state differs
    ScriptVisit& Select(int controlId, int index);
    ScriptVisit& SelectText(int controlId, std::string itemText);
    ScriptVisit& DoubleClick(int controlId, int index); // selects the item, then double-clicks
    ScriptVisit& PressEnter();
    ScriptVisit& PressEscape();
    ScriptVisit& Close();
    ScriptVisit& DropFiles(std::vector<std::string> paths);
    ScriptVisit& FireTimer(int timerId); // a timer of the dialog or of a parent
    // Answers to the next prompts, queued when the visit reaches them.
    ScriptVisit& AnswerMessageBox(int answer);
    ScriptVisit& ChooseFile(std::optional<std::string> path);
    ScriptVisit& ChooseMenuCommand(int command);
    // Anything else, for example checks on the dialog's state while it runs.
    ScriptVisit& Do(std::function<void(Dialog&)> action);

    struct Action {
        std::string description;
        // Returns an empty text, or why the user could not do it.
        std::function<std::string(Dialog&, HeadlessBackend&)> run;
    };
    const std::vector<Action>& Actions() const { return m_actions; }

private:
    ScriptVisit& Add(std::string description,
                     std::function<std::string(Dialog&, HeadlessBackend&)> run);
    std::vector<Action> m_actions;
};

} // namespace ui
