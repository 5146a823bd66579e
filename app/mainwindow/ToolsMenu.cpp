/*
 * Reads the tools listed in the settings file and works out each tool's menu text and how RunTool
 * starts it. ReadTools reads the file again on each call and numbers tools by position, so a
 * command number keeps its meaning only while [TOOLS] is unchanged. ToolMenuText loads the tool's
 * own language module from the path that ToolLanguageModulePath builds, falling back to the
 * configured name. PlanToolLaunch turns the entry's flags into a ToolLaunch.
 */
#include "app/mainwindow/ToolsMenu.h"

#include "app/language/LanguageLookup.h"
#include "app/language/LanguageModule.h"
#include "app/settings/IniFile.h"
#include "app/settings/SettingsKeys.h"
#include "platform/Path.h"

#include <filesystem>

namespace {

constexpr int kToolMenuTextNumber = 100;

std::string WithoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

std::vector<ToolEntry> ReadTools(const std::string& settingsFile, const std::string& toolsFolder) {
    IniFile ini;
    ini.SetFile(settingsFile);
    std::vector<ToolEntry> tools;
    int command = 0;
    for (const std::string& key : ini.ListKeys(kSectionTools)) {
        ToolEntry tool;
        // Absent programs still take a number, so commands match positions and RunTool can index
        // tools[command - 1].
        tool.command = ++command;
        tool.key = key;
        tool.name = ini.GetValue(kKeyToolName, key);
        tool.path = ini.GetValue(kKeyToolPath, key);
        tool.program = toolsFolder + tool.path;
        tool.action = ini.GetValue(kKeyToolAction, key);
        // Only the exact text "1" turns a flag on.
        tool.executeOnInit = ini.GetValue(kKeyToolExecuteOnInit, key, kDefaultToolFlag) == "1";
        tool.waitResponse = ini.GetValue(kKeyToolWaitResponse, key, kDefaultToolFlag) == "1";
        std::error_code error;
        // The error_code form gives false instead of throwing; an empty path would otherwise name
        // the tools folder itself.
        tool.programExists =
            !tool.path.empty() && std::filesystem::is_regular_file(tool.program, error);
        tools.push_back(std::move(tool));
    }
    return tools;
}

std::string ToolLanguageModulePath(const std::string& toolsFolder, const std::string& toolPath,
                                   const std::string& alias) {
    std::string folder = platform::FolderOf(toolPath);
    if (!folder.empty())
        folder = platform::WithTrailingSeparator(folder);
    // For folder "T/", path "uno/uno" and alias "es" this gives T/uno/language/uno_es plus the
    // module suffix. A path with no folder gives T/language/, and only the file name loses its
    // extension, so dots in folders stay.
    return toolsFolder + folder + "language/" + WithoutExtension(platform::FileNameOf(toolPath)) +
           "_" + alias + std::string(kLanguageModuleSuffix);
}

std::string ToolMenuText(const ToolEntry& tool, const std::string& toolsFolder,
                         const std::string& alias) {
    auto module = LanguageModule::Load(ToolLanguageModulePath(toolsFolder, tool.path, alias));
    if (!module)
        return tool.name;
    // The module is released at once (its handle ends here).
    return ModuleStringOr(*module, kToolMenuTextNumber, tool.name);
}

ToolLaunch PlanToolLaunch(const ToolEntry& tool, const std::string& alias, bool reopen) {
    ToolLaunch launch;
    launch.wait = tool.waitResponse;
    launch.arguments = {tool.program, "/lng=" + alias};
    const bool invoice = tool.action == kToolActionTeleInvoice;
    if (launch.wait && invoice && reopen)
        launch.arguments.push_back("/reopen");
    launch.answerIsInvoice = launch.wait && invoice;
    return launch;
}
