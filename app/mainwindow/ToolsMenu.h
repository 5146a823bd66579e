#pragma once
// The "Servicios" tools: the keys of [TOOLS] in corvane.ini, in file order,
// are the tools with command numbers 1, 2, 3 ...; each key names a section
// with name, path (below the tools folder jre/bincv/), keyAcction
// ("TELEINVOICE" marks the telematic-invoice tool), executeoninitcorvane
// and waitresponse ("1" or else).
//
// A tool's menu text comes from its own language module, when one exists:
// [tools folder][folder of path]/language/[file name without extension]_
// [alias].lang, string 100; otherwise (or without string 100) the name.

#include <string>
#include <vector>

struct ToolEntry {
    int command = 0; // 1-based position in [TOOLS]
    std::string key;
    std::string name;
    std::string path;
    std::string program; // tools folder + path
    std::string action;  // keyAcction
    bool executeOnInit = false;
    bool waitResponse = false;
    bool programExists = false;
};

std::vector<ToolEntry> ReadTools(const std::string& settingsFile, const std::string& toolsFolder);

std::string ToolLanguageModulePath(const std::string& toolsFolder, const std::string& toolPath,
                                   const std::string& alias);
std::string ToolMenuText(const ToolEntry& tool, const std::string& toolsFolder,
                         const std::string& alias);

// How RunTool starts a tool.
struct ToolLaunch {
    bool wait = false;                  // run, wait and read the answer (else start and forget)
    std::vector<std::string> arguments; // program first; "/lng=<alias>" [, "/reopen"]
    bool answerIsInvoice = false;       // the answer goes to ApplyInvoiceAnswer
};

ToolLaunch PlanToolLaunch(const ToolEntry& tool, const std::string& alias, bool reopen);
