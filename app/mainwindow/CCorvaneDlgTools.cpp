// The "Servicios" tools menu of the main window: BuildToolsMenu and RunTool.
#include "app/language/CorvaneIds.h"
#include "app/mainwindow/CCorvaneDlg.h"
#include "app/mainwindow/ToolsMenu.h"
#include "app/settings/SettingsKeys.h"
#include "platform/ProcessCapture.h"
#include "platform/ProcessShell.h"

#include <cstddef>

namespace {

// Byte size of the buffer that a waited-for tool's answer is captured into.
constexpr size_t kToolAnswerCapacity = 3072;

} // namespace

// With rebuild the menu is emptied and refilled; without it only the texts of the items are set
// again. Each call also starts the executeoninitcorvane tools again and recomputes the invoice
// command, which stays 0 when no present tool is TELEINVOICE; with several, the last present one
// wins.
void CCorvaneDlg::BuildToolsMenu(bool rebuild) {
    if (rebuild)
        m_toolsMenu.Clear();
    m_invoiceToolCommand = 0;
    const std::vector<ToolEntry> tools = ReadTools(m_paths.settingsFile, m_paths.toolsFolder);
    for (const ToolEntry& tool : tools) {
        if (!tool.programExists)
            continue;
        const std::string text = ToolMenuText(tool, m_paths.toolsFolder, m_languages.alias);
        if (rebuild)
            m_toolsMenu.Append(tool.command, text);
        else
            m_toolsMenu.SetText(tool.command, text);
        if (tool.action == kToolActionTeleInvoice)
            m_invoiceToolCommand = tool.command;
        if (tool.executeOnInit)
            platform::OpenWithShell(tool.program, "");
    }
    // Hidden only when [TOOLS] lists no key at all, so tools whose programs are all absent leave
    // the button shown.
    if (tools.empty())
        ShowControl(ids::IDC_TOOLS, false);
}

// command is a tool's 1-based position in [TOOLS], read afresh here; numbers below 1 or past the
// list do nothing.
void CCorvaneDlg::RunTool(int command, bool reopen) {
    if (command < 1)
        return;
    const std::vector<ToolEntry> tools = ReadTools(m_paths.settingsFile, m_paths.toolsFolder);
    if (static_cast<size_t>(command) > tools.size())
        return;
    const ToolLaunch launch = PlanToolLaunch(tools[command - 1], m_languages.alias, reopen);
    // arguments holds just the program and "/lng=" here, because "/reopen" comes only with
    // waiting.
    if (!launch.wait) {
        platform::OpenWithShell(launch.arguments[0], launch.arguments[1]);
        return;
    }
    std::string answer(kToolAnswerCapacity, '\0');
    platform::RunAndCapture(launch.arguments, answer.data(), answer.size());
    answer.resize(answer.find('\0'));
    // Only a waited-for TELEINVOICE tool's answer is applied; other waited-for tools' answers are
    // dropped.
    if (launch.answerIsInvoice)
        ApplyInvoiceAnswer(answer);
}
