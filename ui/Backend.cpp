/*
 * Holds the process's current backend, which ScopedBackend installs and restores like a stack.
 * Also holds the shared prompt entry points. Each prompt takes a queued answer first and otherwise
 * calls the concrete backend's virtual Ask method. Every request is recorded with its outcome for
 * tests to read back.
 */
#include "ui/Backend.h"

namespace ui {

namespace {
// The process's window system, as Win32's is for a process.
Backend* g_current = nullptr;
} // namespace

Backend* CurrentBackend() {
    return g_current;
}

// Each ScopedBackend saves the previous pointer, so nested scopes restore in reverse order.
ScopedBackend::ScopedBackend(Backend& backend) : m_previous(g_current) {
    g_current = &backend;
}
ScopedBackend::~ScopedBackend() {
    g_current = m_previous;
}

int Backend::MessageBox(Dialog* owner, MessageBoxRequest request) {
    // The caption is filled in before recording, so the record shows the caption actually used.
    if (request.caption.empty())
        request.caption = m_title;
    int answer = 0;
    if (!m_messageAnswers.empty()) {
        answer = m_messageAnswers.front();
        m_messageAnswers.pop_front();
    } else {
        answer = AskMessageBox(owner, request);
    }
    m_messages.push_back(MessageRecord{std::move(request), answer});
    return answer;
}

std::optional<std::string> Backend::FileDialog(Dialog* owner, const FileDialogRequest& request) {
    m_fileRequests.push_back(request);
    std::optional<std::string> answer;
    if (!m_fileAnswers.empty()) {
        answer = m_fileAnswers.front();
        m_fileAnswers.pop_front();
    } else {
        answer = AskFile(owner, request);
    }
    // A cancel (nullopt) is returned unchanged. Any path, queued or asked, gets the default
    // extension.
    if (answer)
        *answer = ApplyDefaultExtension(*answer, request.defaultExtension);
    return answer;
}

int Backend::TrackPopupMenu(Dialog& owner, const PopupMenu& menu, int anchorControlId) {
    m_menus.push_back(menu.Items());
    if (!m_menuAnswers.empty()) {
        const int command = m_menuAnswers.front();
        m_menuAnswers.pop_front();
        const MenuItem* item = menu.Find(command);
        // A queued command counts only if it names an enabled item. Otherwise the caller gets 0,
        // although the menu is still recorded.
        return item && item->enabled ? command : 0;
    }
    return AskPopupMenu(owner, menu, anchorControlId);
}

bool Backend::Print(Dialog& dialog, int browserId) {
    // The browser's location is captured before printing, whatever the outcome.
    PrintRecord record{dialog.Id(), browserId, dialog.Location(browserId), std::nullopt, false};
    if (!m_printAnswers.empty()) {
        record.pdfPath = m_printAnswers.front();
        m_printAnswers.pop_front();
        // A queued nullopt counts as not printed, and PrintToFile is not called.
        record.printed = record.pdfPath && PrintToFile(dialog, browserId, *record.pdfPath);
    } else {
        record.printed = AskPrint(dialog, browserId);
    }
    m_prints.push_back(record);
    return record.printed;
}

} // namespace ui
