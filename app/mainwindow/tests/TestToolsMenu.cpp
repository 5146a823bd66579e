/*
 * Checks how the tools menu finds a tool's language module and how it plans to start a tool.
 */
#include "app/mainwindow/ToolsMenu.h"

#include <gtest/gtest.h>

TEST(ToolsMenu, ToolLanguageModuleBesideTheTool) {
    struct Case {
        const char* path;
        const char* alias;
        const char* module;
    };
    // The module is the base folder plus the tool's own folder, a language subfolder, and the
    // tool's name without its extension joined to the alias: a/b/tool.bin with es gives
    // a/b/language/tool_es.lang.
    const Case cases[] = {
        {"teleinvoice/teleinvoice", "en", "/h/jre/bincv/teleinvoice/language/teleinvoice_en.lang"},
        {"a/b/tool.bin", "es", "/h/jre/bincv/a/b/language/tool_es.lang"},
        {"tool", "ca", "/h/jre/bincv/language/tool_ca.lang"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolLanguageModulePath("/h/jre/bincv/", c.path, c.alias), c.module) << c.path;
}

TEST(ToolsMenu, HowEachToolIsStarted) {
    using Arguments = std::vector<std::string>;
    struct Case {
        const char* action;
        bool wait;
        bool reopen;
        Arguments arguments;
        bool invoice;
    };
    // The program and /lng= with the alias always come first; /reopen is added, and the answer is
    // read as an invoice, only when the action is exactly TELEINVOICE and the tool is waited for.
    const Case cases[] = {
        {"", false, false, {"/t/x", "/lng=en"}, false},
        {"TELEINVOICE", false, true, {"/t/x", "/lng=en"}, false}, // not waited for: no answer
        {"", true, true, {"/t/x", "/lng=en"}, false},
        {"TELEINVOICE", true, false, {"/t/x", "/lng=en"}, true},
        {"TELEINVOICE", true, true, {"/t/x", "/lng=en", "/reopen"}, true},
        {"teleinvoice", true, true, {"/t/x", "/lng=en"}, false}, // the role is case-sensitive
    };
    for (const auto& c : cases) {
        ToolEntry tool;
        tool.program = "/t/x";
        tool.action = c.action;
        tool.waitResponse = c.wait;
        const ToolLaunch launch = PlanToolLaunch(tool, "en", c.reopen);
        EXPECT_EQ(launch.wait, c.wait) << c.action;
        EXPECT_EQ(launch.arguments, c.arguments) << c.action << " " << c.reopen;
        EXPECT_EQ(launch.answerIsInvoice, c.invoice) << c.action;
    }
}
