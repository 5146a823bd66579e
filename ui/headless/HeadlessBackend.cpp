// Events (activation, visits) wait in a queue until a modal loop or
// ProcessPendingMessages runs them, as window messages wait for the message
// loop; so a dialog finishes its own initialisation before the user acts.

#include "ui/headless/HeadlessBackend.h"

#include "ui/BrowserLocation.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace ui {

namespace {

// Gives the form used in failure texts, for example: dialog 168 "Title".
std::string Describe(const Dialog& dialog) {
    return "dialog " + std::to_string(dialog.Id()) + " \"" + dialog.Caption() + "\"";
}

bool IsTopLevel(const Dialog& dialog) {
    return dialog.Role() != WindowRole::Child;
}

std::string ButtonsText(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return "OK";
    case MessageButtons::OkCancel:
        return "OK/Cancel";
    case MessageButtons::YesNo:
        return "Yes/No";
    case MessageButtons::YesNoCancel:
        return "Yes/No/Cancel";
    case MessageButtons::RetryCancel:
        return "Retry/Cancel";
    }
    return "?";
}

} // namespace

ScriptVisit& HeadlessBackend::On(int dialogId) {
    // The map creates the queue on first use. Visits are taken front first, so the n-th On(id)
    // serves the n-th showing of that dialog that runs a visit.
    return m_script[dialogId].emplace_back();
}

std::vector<int> HeadlessBackend::ScriptLeft() const {
    std::vector<int> left;
    // The map keeps ids sorted, so the result is in ascending order.
    for (const auto& [id, visits] : m_script)
        if (!visits.empty())
            left.push_back(id);
    return left;
}

void HeadlessBackend::UnknownControl(const Dialog& dialog, int controlId, const char* operation) {
    // When lenient, an unknown control number is silently ignored.
    if (m_strictControls)
        Fail("dialog " + std::to_string(dialog.Id()) + " has no control " +
             std::to_string(controlId) + " (" + operation + ")");
}

void HeadlessBackend::Fail(const std::string& why) {
    m_failures.push_back(why);
    // The failure is recorded before the handler runs, so it stays in Failures even if the handler
    // throws.
    if (m_onFailure)
        m_onFailure(why);
}

bool HeadlessBackend::FireTimer(int dialogId, int timerId) {
    // Iterates over a copy, because the fired timer may create or destroy windows, which edits
    // m_windows.
    for (Dialog* dialog : std::vector<Dialog*>(m_windows))
        if (dialog->Id() == dialogId && dialog->HasTimer(timerId)) {
            dialog->FireTimer(timerId);
            return true;
        }
    return false;
}

Dialog* HeadlessBackend::FindWindow(int dialogId) const {
    for (Dialog* dialog : m_windows)
        if (dialog->Id() == dialogId)
            return dialog;
    return nullptr;
}

platform::Result<void> HeadlessBackend::CreateWindow(Dialog& dialog, const Rect*) {
    // Nothing is drawn and the placement is ignored; creation always succeeds.
    m_windows.push_back(&dialog);
    return {};
}

void HeadlessBackend::DestroyWindow(Dialog& dialog) {
    std::erase(m_windows, &dialog);
    // Dropping the dialog's queued events keeps the queue free of pointers to a destroyed window.
    std::erase_if(m_events, [&](const Event& e) { return e.dialog == &dialog; });
    // The owner of a closed modal dialog becomes active again, and the user
    // goes on with it.
    Dialog* owner = dialog.Owner();
    // Only a modal dialog's closing reactivates its owner, and only when the owner is still
    // created and shown.
    if (dialog.Role() == WindowRole::Modal && owner && owner->IsCreated() && owner->IsShown()) {
        m_events.push_back(Event{owner, EventKind::Activate});
        QueueVisit(*owner);
    }
}

void HeadlessBackend::ControlChanged(Dialog& dialog, const Control& control, Change what) {
    // Only location changes matter here; other changes need no record.
    if (what != Change::Location)
        return;
    if (control.kind() != ControlKind::Browser) {
        Fail(Describe(dialog) + ": navigation of control " + std::to_string(control.id()) +
             ", which is not a browser, to \"" + control.location + "\"");
        return;
    }
    m_navigations.push_back(NavigationRecord{dialog.Id(), control.id(), control.location});
}

void HeadlessBackend::QueueVisit(Dialog& dialog) {
    // At most one visit is queued per dialog: showing it twice before the loop runs still uses one
    // visit. Activation events are not merged.
    const bool queued = std::any_of(m_events.begin(), m_events.end(), [&](const Event& e) {
        return e.dialog == &dialog && e.kind == EventKind::Visit;
    });
    if (!queued)
        m_events.push_back(Event{&dialog, EventKind::Visit});
}

void HeadlessBackend::ShowWindow(Dialog& dialog, bool shown) {
    // Hiding queues nothing. Events already queued for a hidden dialog are dropped by RunEvent's
    // check.
    if (!shown)
        return;
    // Child windows, such as wizard pages, get a visit but no activation.
    if (IsTopLevel(dialog))
        m_events.push_back(Event{&dialog, EventKind::Activate});
    QueueVisit(dialog);
}

void HeadlessBackend::RunEvent(const Event& event) {
    Dialog& dialog = *event.dialog;
    // A window destroyed or hidden since the event was queued is skipped.
    if (!dialog.IsCreated() || !dialog.IsShown())
        return;
    if (event.kind == EventKind::Activate) {
        dialog.UserActivate();
        return;
    }
    auto it = m_script.find(dialog.Id());
    // With no visit left, the event is consumed and nothing happens.
    if (it == m_script.end() || it->second.empty())
        return;
    // The visit is popped before it runs, so if an action shows the dialog again, the next showing
    // takes the following visit, not this one.
    const ScriptVisit visit = std::move(it->second.front());
    it->second.pop_front();
    RunVisit(dialog, visit);
}

void HeadlessBackend::RunVisit(Dialog& dialog, const ScriptVisit& visit) {
    const auto& actions = visit.Actions();
    for (size_t i = 0; i < actions.size(); ++i) {
        // The user cannot act on a window that has gone away.
        if (!dialog.IsCreated() || !dialog.IsShown() || dialog.TopLevel().HasEnded()) {
            std::string left;
            for (size_t j = i; j < actions.size(); ++j)
                left += (left.empty() ? "" : ", ") + actions[j].description;
            Fail(Describe(dialog) + " closed before the user could " + left);
            return;
        }
        const std::string why = actions[i].run(dialog, *this);
        // The first failing action stops the rest of the visit.
        if (!why.empty()) {
            Fail(Describe(dialog) + ": cannot " + actions[i].description + ": " + why);
            return;
        }
    }
}

bool HeadlessBackend::Blocked(const Event& event) const {
    // A modal dialog disables the windows of the modal dialogs below it:
    // their events wait until it has closed.
    if (m_modals.size() < 2)
        return false;
    Dialog& top = event.dialog->TopLevel();
    // Searches every loop except the innermost. With modals [A, B], an event whose top-level
    // window is A is blocked; one for B, or for a modeless window, runs.
    return std::find(m_modals.begin(), m_modals.end() - 1, &top) != m_modals.end() - 1;
}

platform::Result<void> HeadlessBackend::RunModalLoop(Dialog& dialog) {
    m_modals.push_back(&dialog);
    platform::Result<void> result;
    while (!dialog.HasEnded() && dialog.IsCreated()) {
        // Takes the first event that is not blocked, so blocked events keep their place and order
        // in the queue.
        auto next = std::find_if(m_events.begin(), m_events.end(),
                                 [&](const Event& e) { return !Blocked(e); });
        if (next == m_events.end()) {
            const std::string why = "modal " + Describe(dialog) +
                                    " waits for the user, and the script has nothing left for it";
            Fail(why);
            // Returns ETIMEDOUT instead of waiting forever for input that will never come.
            result = platform::Error{ETIMEDOUT, why};
            break;
        }
        const Event event = *next;
        m_events.erase(next);
        RunEvent(event);
        PumpMessages();
    }
    m_modals.pop_back();
    return result;
}

void HeadlessBackend::ProcessPendingMessages() {
    // Ignores blocking and runs until empty, including events queued by the events it runs.
    while (!m_events.empty()) {
        const Event event = m_events.front();
        m_events.pop_front();
        RunEvent(event);
    }
    PumpMessages();
}

bool HeadlessBackend::CanLoadImage(const Image& image) {
    std::string head;
    if (image.bytes) {
        // substr returns fewer bytes when the data is shorter than 8.
        head = image.bytes->substr(0, 8);
    } else {
        std::ifstream in(image.path, std::ios::binary);
        if (!in)
            return false;
        head.resize(8);
        in.read(head.data(), 8);
        // gcount trims the buffer for files shorter than 8 bytes.
        head.resize(static_cast<size_t>(in.gcount()));
    }
    // Recognises PNG, BMP, GIF and JPEG by their leading signature bytes.
    return head.rfind("\x89PNG\r\n\x1a\n", 0) == 0 || head.rfind("BM", 0) == 0 ||
           head.rfind("GIF8", 0) == 0 || head.rfind("\xFF\xD8\xFF", 0) == 0;
}

Size HeadlessBackend::MeasureText(const std::string& fontName, int points, const std::string& text,
                                  int maxWidth) {
    const BaseUnits base = MeasureFont(fontName, points);
    // Characters per line. A maxWidth of 0 or less means no wrapping, and the minimum of 1 keeps a
    // very narrow width usable. Example: maxWidth 100 with cx 6 gives 16.
    const int perLine = maxWidth > 0 ? std::max(1, maxWidth / base.cx) : 0;
    int lines = 0;
    int widest = 0;
    size_t start = 0;
    // Using <= makes the part after the last newline a line too, so "a\n" measures two lines and
    // "" measures one.
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        int characters = 0;
        for (size_t i = start; i < end; ++i)
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                ++characters;
        // Example: 40 characters at 16 per line give 3 lines; an empty line still takes 1.
        const int wrapped = perLine > 0 ? std::max(1, (characters + perLine - 1) / perLine) : 1;
        lines += wrapped;
        widest =
            std::max(widest, (perLine > 0 ? std::min(characters, perLine) : characters) * base.cx);
        start = end + 1;
    }
    return Size{widest, lines * base.cy};
}

void HeadlessBackend::SetCursor(Cursor cursor) {
    m_cursor = cursor;
    // m_cursor holds the current cursor, m_cursors every one ever set.
    m_cursors.push_back(cursor);
}

int HeadlessBackend::AskMessageBox(Dialog*, const MessageBoxRequest& request) {
    // OK-only boxes need no script, since there is only one possible answer.
    if (request.buttons == MessageButtons::Ok)
        return kIdOk;
    Fail("message box \"" + request.text + "\" (" + ButtonsText(request.buttons) +
         ") needs an answer, none was queued");
    // After the failure, falls back to No for Yes/No boxes and Cancel for the rest.
    return request.buttons == MessageButtons::YesNo ? kIdNo : kIdCancel;
}

std::optional<std::string> HeadlessBackend::AskFile(Dialog*, const FileDialogRequest& request) {
    Fail("file dialog \"" + request.title + "\" needs an answer, none was queued");
    return std::nullopt;
}

int HeadlessBackend::AskPopupMenu(Dialog& owner, const PopupMenu&, int anchorControlId) {
    Fail("popup menu at control " + std::to_string(anchorControlId) + " of " + Describe(owner) +
         " needs a command, none was queued");
    return 0;
}

bool HeadlessBackend::AskPrint(Dialog& dialog, int browserId) {
    Fail("print dialog for browser " + std::to_string(browserId) + " of " + Describe(dialog) +
         " needs an answer, none was queued");
    return false;
}

bool HeadlessBackend::PrintToFile(Dialog& dialog, int browserId, const std::string& pdfPath) {
    const std::string shown = dialog.Location(browserId);
    // An empty location or an address has no file to copy, so nothing is printed.
    if (shown.empty() || IsUrl(shown))
        return false;
    std::ifstream in(shown, std::ios::binary);
    if (!in)
        return false;
    std::ofstream out(pdfPath, std::ios::binary | std::ios::trunc);
    // The printed copy is the shown file's bytes; success is judged by the output stream's state.
    out << in.rdbuf();
    return static_cast<bool>(out);
}

} // namespace ui
