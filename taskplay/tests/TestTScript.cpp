/*
 * Tests the interpreter class directly by running small scripts in a scratch folder and checking
 * variables, results, error messages, progress values and dialogs. Most tests are tables of Case
 * rows run by RunCases. Each row writes its files, runs its script, and reads the listed variables
 * through the callback passed to RunScriptText. It then compares them after "@" is replaced by the
 * folder path. Dialog tests install a headless backend that answers message boxes and records
 * cursor changes. Together the rows describe the script language through its behaviour: control
 * flow, variables and expansion, files, registry and programs.
 */
#include "taskplay/TScript.h"
#include "taskplay/tests/helpers/ScriptRun.h"

#include "platform/Registry.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace taskplay::test {
namespace {

// Cases that run a script and look at the variables, the result, the
// progress calls and the errors. "@" stands for the script's folder.
struct Case {
    const char* name;
    std::map<std::string, std::string> files; // written before the run
    std::string script;
    std::map<std::string, std::string> expected; // variables after the run ("" = unset)
    // This is the expected result of the run. Every row without errors expects 1.
    int16_t result = 1;
    std::vector<std::string> errors = {}; // exact messages, "@" placed
    // These are the answers the error callback returns, in order. In the rows that give one, an
    // answer of 0 makes the result 0.
    std::deque<int16_t> errorAnswers = {};
    // If this is left unset, the row does not check progress at all.
    std::optional<std::vector<int32_t>> progress = std::nullopt;
};

// Every row gets a fresh scratch folder, so files and variables never carry over from one row to
// the next.
void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        ScratchFolder folder;
        for (const auto& [name, bytes] : c.files)
            folder.Write(name, Place(bytes, folder));
        RunOptions options;
        options.errorAnswers = c.errorAnswers;
        std::map<std::string, std::string> seen;
        // The variables are read inside the callback, from the script object of this run, and kept
        // in seen for the checks below.
        RunRecord record = RunScriptText(folder, c.script, options, [&](TScript& script) {
            for (const auto& entry : c.expected)
                seen[entry.first] = script.Variable(entry.first);
        });
        EXPECT_EQ(record.result, c.result) << c.name;
        for (const auto& [name, value] : c.expected)
            EXPECT_EQ(seen[name], Place(value, folder)) << c.name << ": " << name;
        std::vector<std::string> errors;
        for (const std::string& e : c.errors)
            errors.push_back(Place(e, folder));
        EXPECT_EQ(record.errors, errors) << c.name;
        if (c.progress) {
            EXPECT_EQ(record.progress, *c.progress) << c.name;
        }
        // Every row, whether its script failed or not, must still reach the end callback.
        EXPECT_TRUE(record.ended) << c.name;
    }
}

TEST(TScript, EmptyScript) {
    ScratchFolder folder;
    RunRecord record = RunScriptText(folder, "", {});
    EXPECT_EQ(record.result, 1);
    EXPECT_TRUE(record.begun);
    EXPECT_EQ(record.description, "");
    EXPECT_EQ(record.lineCount, 0);
    EXPECT_TRUE(record.ended);
    EXPECT_TRUE(record.progress.empty());
    // The backup folder is made only when a second pass runs, and an empty script never gets that
    // far.
    EXPECT_FALSE(folder.Exists("temp")) << "no backup folder for an empty script";
}

TEST(TScript, FileFormatAndFirstPass) {
    ScratchFolder folder;
    // CRs vanish wherever they stand; the last line lacks its LF; the last
    // APPL wins and is expanded; an indented APPL does not count in the
    // first pass; anything after a second "|" is ignored.
    RunRecord record =
        RunScriptText(folder,
                      "APPL|first\r\nAP\rPL|Version <UPDATEDIR>|ignored\n   APPL|indented\n"
                      "REM|a comment\n\nLOG|step;one|x\nVAR|A=,ASSIGN;1|more",
                      {}, [&](TScript& script) { EXPECT_EQ(script.Variable("a"), "1"); });
    // The last APPL of the first pass gives the description, with <UPDATEDIR> expanded to the
    // folder path and everything after its second "|" dropped.
    EXPECT_EQ(record.description, "Version " + folder.Path());
    EXPECT_EQ(record.lineCount, 7);
    // LOG shows only its first ";" field as the status, so "step;one|x" gives "step".
    EXPECT_EQ(record.statuses, std::vector<std::string>{"step"});
    EXPECT_EQ(record.progress, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(record.order, (std::vector<std::string>{"begin", "end"}));
    EXPECT_TRUE(folder.Exists("temp")) << "backup folder made before the second pass";
}

TEST(TScript, ConditionsAndLoops) {
    // An IF whose condition fails skips to its matching ENDIF, counting nested IF and IFNOT lines
    // so their ENDIFs do not end the skip. The FOR rows show that the body runs at least once (5;1
    // runs once) and that a count from 0 includes 0 (0;2 runs three times). EXITFOR leaves M at
    // its value from the first round. In the last row, the error answered with 0 still ends the
    // run with result 0, so Y stays unset.
    RunCases({
        {"IF with an unset variable skips to ENDIF",
         {},
         "IF|<A>;1\nVAR|X=,ASSIGN;no\nENDIF\nVAR|Y=,ASSIGN;yes",
         {{"X", ""}, {"Y", "yes"}}},
        {"IF equal runs",
         {},
         "VAR|A=,ASSIGN;1\nIF|<A>;1\nVAR|X=,ASSIGN;run\nENDIF",
         {{"X", "run"}}},
        {"IFNOT equal skips",
         {},
         "IFNOT|a;a\nVAR|X=,ASSIGN;no\nENDIF\nVAR|Y=,ASSIGN;y",
         {{"X", ""}, {"Y", "y"}}},
        {"nested IF inside a skip only deepens it",
         {},
         "IF|a;b\nIFNOT|a;b\nVAR|X=,ASSIGN;1\nENDIF\nVAR|X=,ASSIGN;2\nENDIF\nVAR|Y=,ASSIGN;y",
         {{"X", ""}, {"Y", "y"}}},
        {"lone ENDIF does nothing", {}, "ENDIF\nVAR|Y=,ASSIGN;y", {{"Y", "y"}}},
        {"FOR 1;3 runs three times, only the closing ENDFOR counts",
         {},
         "VAR|N=,ASSIGN;0\nFOR|1;3\nVAR|N=,INC;1\nENDFOR",
         {{"N", "3"}},
         1,
         {},
         {},
         std::vector<int32_t>{1, 2}},
        {"FOR 5;1 runs once",
         {},
         "VAR|N=,ASSIGN;0\nFOR|5;1\nVAR|N=,INC;1\nENDFOR",
         {{"N", "1"}},
         1,
         {},
         {},
         std::vector<int32_t>{1, 2}},
        {"FOR 0;2 counts the first round",
         {},
         "VAR|N=,ASSIGN;0\nFOR|0;2\nVAR|N=,INC;1\nENDFOR",
         {{"N", "3"}},
         1,
         {},
         {},
         std::vector<int32_t>{1, 2, 3, 4}},
        {"FOR bounds are expanded",
         {},
         "VAR|L=,ASSIGN;4\nVAR|N=,ASSIGN;0\nFOR|1;<L>\nVAR|N=,INC;1\nENDFOR",
         {{"N", "4"}}},
        {"EXITFOR skips to ENDFOR and ends the loop",
         {},
         "VAR|N=,ASSIGN;0\nFOR|1;5\nVAR|N=,INC;1\nIF|<N>;2\nEXITFOR\nENDIF\nVAR|M=,ASSIGN;<N>"
         "\nENDFOR\n"
         "VAR|D=,ASSIGN;done",
         {{"N", "2"}, {"M", "1"}, {"D", "done"}}},
        {"REPEAT until equal",
         {},
         "VAR|N=,ASSIGN;0\nREPEAT\nVAR|N=,INC;1\nUNTIL|<N>;3",
         {{"N", "3"}},
         1,
         {},
         {},
         std::vector<int32_t>{1, 2, 3, 4}},
        {"FOR bound that is no integer ends the run",
         {},
         "FOR|1;x\nVAR|N=,ASSIGN;1\nENDFOR\nVAR|Y=,ASSIGN;after",
         {{"Y", ""}},
         0,
         {"'x' is not a valid integer value"},
         {0}},
    });
}

TEST(TScript, Variables) {
    // References are replaced before character codes, so "#60A#62" becomes a literal "<A>" that is
    // never looked up. INC on text removes the variable, and on an unset one leaves it empty. PINT
    // of "AB" gives 0x41 | 0x42 << 8 = 16961. In the row where the INI file is expanded twice, F
    // holds "<UPDATEDIR>two.ini" as plain text after ASSIGN, and INI expands its file argument
    // again to reach the folder. An INI name with no folder is looked up under <WINDOWS>, which is
    // "@windows/" here.
    RunCases({
        {"INC of a text removes the variable", {}, "VAR|X=,ASSIGN;abc\nVAR|X=,INC;1", {{"X", ""}}},
        {"INC adds", {}, "VAR|N=,ASSIGN;5\nVAR|N=,INC;2", {{"N", "7"}}},
        {"INC of an unset variable is empty", {}, "VAR|N=,INC;2", {{"N", ""}}},
        {"names ignore case", {}, "VAR|abc=,ASSIGN;1\nVAR|R=,ASSIGN;<ABC>", {{"R", "1"}}},
        {"name built from a reference",
         {},
         "VAR|I=,ASSIGN;2\nVAR|V<I>=,ASSIGN;two\nVAR|R=,ASSIGN;<V2>",
         {{"R", "two"}}},
        {"<<B>>", {}, "VAR|B=,ASSIGN;X\nVAR|X=,ASSIGN;1\nVAR|R=,ASSIGN;<<B>>", {{"R", "1"}}},
        {"#13#10", {}, "VAR|R=,ASSIGN;a#13#10b", {{"R", "a\r\nb"}}},
        {"#xy and a final # vanish", {}, "VAR|R=,ASSIGN;a#xyb#", {{"R", "ab"}}},
        {"#60 gives < unexpanded", {}, "VAR|A=,ASSIGN;no\nVAR|R=,ASSIGN;#60A#62", {{"R", "<A>"}}},
        {"predefined names",
         {},
         "VAR|U=,ASSIGN;<UPDATEDIR>\nVAR|E=,ASSIGN;<ERRORS>\nVAR|W=,ASSIGN;<WINDOWS>",
         {{"U", "@"}, {"E", "0"}, {"W", "@windows/"}}},
        {"PATH resolves .. steps", {}, "VAR|P=,ASSIGN;/A/B,PATH;../C", {{"P", "/A/C/"}}},
        {"PATH puts the base in front",
         {},
         "VAR|P=,ASSIGN;sub,PATH;;<UPDATEDIR>",
         {{"P", "@sub/"}}},
        {"PATH keeps an absolute value", {}, "VAR|P=,ASSIGN;/x,PATH;;/base/", {{"P", "/x/"}}},
        {"other modifier appends only", {}, "VAR|P=,ASSIGN;name,X;.txt", {{"P", "name.txt"}}},
        {"modifier skips an empty value", {}, "VAR|P=,ASSIGN;,PATH;sub", {{"P", ""}}},
        {"DIR adds a slash", {}, "VAR|P=dir,ASSIGN;/a", {{"P", "/a/"}}},
        {"PINT", {}, "VAR|P=PINT,ASSIGN;AB", {{"P", "16961"}}},
        {"PINT of nothing", {}, "VAR|P=PINT,ASSIGN;", {{"P", "0"}}},
        {"FILE keeps an existing file",
         {{"f.txt", "x"}},
         "VAR|F=FILE,ASSIGN;@f.txt\nVAR|G=FILE,ASSIGN;@nope",
         {{"F", "@f.txt"}, {"G", ""}}},
        {"COPYSTR",
         {},
         "VAR|A=,COPYSTR;abcdef;2;3\nVAR|B=,COPYSTR;abc;2;10\nVAR|C=,COPYSTR;abc;x;1",
         {{"A", "bcd"}, {"B", "bc"}, {"C", ""}}},
        {"READFIELD",
         {},
         "VAR|A=,READFIELD;a:b:c;2;:\nVAR|B=,READFIELD;a:b;5;:\nVAR|C=,READFIELD;a:b;1;",
         {{"A", "b"}, {"B", ""}, {"C", "a:b"}}},
        {"unknown function empties", {}, "VAR|A=,ASSIGN;1\nVAR|A=,NOPE;2", {{"A", ""}}},
        {"READ first line",
         {{"data.txt", "first\r\nsecond\n"}},
         "VAR|R=,READ;@data.txt;1",
         {{"R", "first"}}},
        {"READ of a missing file with flag 0 says nothing",
         {},
         "VAR|R=,READ;@none.txt;0\nVAR|Y=,ASSIGN;y",
         {{"R", ""}, {"Y", "y"}}},
        {"READ of a missing file with flag 1 reports",
         {},
         "VAR|R=,READ;@none.txt;1\nVAR|Y=,ASSIGN;y",
         {{"R", ""}, {"Y", ""}},
         -1,
         {"Error al abrir fichero @none.txt"}},
        {"an error answered 0 goes on with result 0",
         {},
         "VAR|R=,READ;@none.txt;1\nVAR|Y=,ASSIGN;y",
         {{"Y", "y"}},
         0,
         {"Error al abrir fichero @none.txt"},
         {0}},
        {"READLINE through the data file",
         {{"lines.txt", "one\r\ntwo\n"}},
         "VAR|A=,READLINE\nOPENFILE|@lines.txt\nVAR|B=,READLINE\nVAR|C=,READLINE\nVAR|D=,READLINE\n"
         "CLOSEFILE\nVAR|E=,READLINE",
         {{"A", "EOF"}, {"B", "one"}, {"C", "two"}, {"D", "EOF"}, {"E", "EOF"}}},
        {"OPENFILE creates a missing file",
         {},
         "OPENFILE|@new.txt\nVAR|A=,READLINE\nVAR|F=FILE,ASSIGN;@new.txt",
         {{"A", "EOF"}, {"F", "@new.txt"}}},
        {"OPENFILE that fails gives empty lines",
         {},
         "OPENFILE|@no/such/dir/f.txt\nVAR|A=,READLINE\nVAR|B=,ASSIGN;b",
         {{"A", ""}, {"B", "b"}}},
        {"INI with a full path",
         {{"set.ini", "[Main]\nKey = value\n"}},
         "VAR|V=,INI;@set.ini;Main;key",
         {{"V", "value"}}},
        {"INI name without folder is looked for in the Windows folder",
         {{"windows/settings.INI", "[S]\nK=w\n"}},
         "VAR|N=,ASSIGN;settings\nVAR|V=,INI;<N>;S;K",
         {{"V", "w"}}},
        {"INI file expanded twice",
         {{"two.ini", "[S]\nK=2\n"}},
         "VAR|F=,ASSIGN;#60UPDATEDIR#62two.ini\nVAR|V=,INI;<F>;S;K",
         {{"V", "2"}}},
    });
}

// COPY and MOVE keep the replaced target under temp with its own file name. A mask copy matches
// "*.dll" without regard to case, so b.DLL is copied and c.txt is not, leaving 2 files in dst.
// With flag 0, a mask copy does nothing. COUNTFILES skips the folder sub.txt even though its name
// fits "*.txt". SEARCH goes depth first and ignores case; a name with a leading "/" is looked for
// only at that path under the root. For SEARCH ALL, drives.txt lists C as fixed and D as
// removable, so only the c folder is searched.
TEST(TScript, Files) {
    RunCases({
        {"COPY a single file, old target kept as backup",
         {{"a.txt", "new"}, {"b.txt", "old"}},
         "COPY|@a.txt;@b.txt;1\nVAR|B=,READ;@b.txt;1\nVAR|K=,READ;@temp/b.txt;1",
         {{"B", "new"}, {"K", "old"}}},
        {"COPY of a missing source does nothing",
         {{"b.txt", "old"}},
         "COPY|@none.txt;@b.txt;1\nVAR|B=,READ;@b.txt;1",
         {{"B", "old"}}},
        {"folder copy by mask",
         {{"src/a.dll", "A"}, {"src/b.DLL", "B"}, {"src/c.txt", "C"}, {"dst/a.dll", "old"}},
         "COPY|@src/*.dll;@dst/;1\nVAR|A=,READ;@dst/a.dll;0\nVAR|B=,READ;@dst/"
         "b.DLL;0\nVAR|C=FILE,ASSIGN;@dst/c.txt\n"
         "VAR|K=,READ;@temp/a.dll;0\nVAR|N=,COUNTFILES;@dst;*.*",
         {{"A", "A"}, {"B", "B"}, {"C", ""}, {"K", "old"}, {"N", "2"}}},
        {"folder copy into *.*",
         {{"src/a.txt", "A"}, {"dst/keep", "k"}},
         "COPY|@src/*.txt;@dst/*.*;1\nVAR|A=,READ;@dst/a.txt;0",
         {{"A", "A"}}},
        {"folder copy with flag 0 and a mask does nothing",
         {{"src/a.txt", "A"}},
         "COPY|@src/*.txt;@dst/;0\nVAR|A=,COUNTFILES;@dst;*",
         {{"A", "0"}}},
        {"MOVE replaces the target and keeps the old one",
         {{"a.txt", "new"}, {"b.txt", "old"}},
         "MOVE|@a.txt;@b.txt;1\nVAR|A=FILE,ASSIGN;@a.txt\nVAR|B=,READ;@b.txt;1\nVAR|K=,READ;@temp/"
         "b.txt;1",
         {{"A", ""}, {"B", "new"}, {"K", "old"}}},
        {"DEL", {{"a.txt", "x"}}, "DEL|@a.txt\nDEL|@none\nVAR|A=FILE,ASSIGN;@a.txt", {{"A", ""}}},
        {"COUNTFILES counts files only",
         {{"d/1.txt", ""}, {"d/2.txt", ""}, {"d/3.log", ""}, {"d/sub.txt/x", ""}},
         "VAR|N=,COUNTFILES;@d;*.txt\nVAR|M=,COUNTFILES;@d/;*",
         {{"N", "2"}, {"M", "3"}}},
        {"SEARCH depth first",
         {{"tree/a/b/target.txt", ""}, {"tree/c/other.txt", ""}},
         "VAR|S=,SEARCH;@tree/"
         ";target.txt\nVAR|D=DIR,SEARCH;@tree;TARGET.TXT\nVAR|N=,SEARCH;@tree;none.txt",
         {{"S", "@tree/a/b/target.txt"}, {"D", "@tree/a/b/"}, {"N", ""}}},
        {"SEARCH for a name with a leading slash looks in one place",
         {{"tree/a/target.txt", ""}},
         "VAR|S=,SEARCH;@tree;/a/target.txt\nVAR|T=,SEARCH;@tree;/target.txt",
         {{"S", "@tree/a/target.txt"}, {"T", ""}}},
        {"SEARCH ALL over the fixed drives",
         {{"drives.txt", "C: fixed @c\nD: removable @d\n"}, {"d/find.me", ""}, {"c/x/find.me", ""}},
         "VAR|S=,SEARCH;all;find.me",
         {{"S", "@c/x/find.me"}}},
        {"ENDSCRIPT|1 lets the rest run",
         {},
         "ENDSCRIPT|<X>1\nVAR|Y=,ASSIGN;y\nVAR|F=FILE,ASSIGN;@script.txt",
         {{"Y", "y"}, {"F", "@script.txt"}}},
    });
}

TEST(TScript, EndScriptDeletesTheScriptAfterEnd) {
    ScratchFolder folder;
    // The VAR after ENDSCRIPT|1 still runs, and the script file is gone only once the run has
    // ended.
    RunRecord record = RunScriptText(folder, "ENDSCRIPT|1\nVAR|Y=,ASSIGN;y", {},
                                     [](TScript& script) { EXPECT_EQ(script.Variable("Y"), "y"); });
    EXPECT_TRUE(record.ended);
    EXPECT_FALSE(folder.Exists("script.txt"));
}

TEST(TScript, MissingScriptReportsOnlyTheError) {
    ScratchFolder folder;
    RunRecord record;
    ScriptCallbacks callbacks;
    // The answer of the error callback, 5, becomes the result. Begin is never called for a script
    // that cannot be opened.
    callbacks.error = [](void* c, const char* message) -> int16_t {
        static_cast<RunRecord*>(c)->errors.push_back(message);
        return 5;
    };
    callbacks.errorContext = &record;
    callbacks.begin = [](void* c, const char*, int32_t) {
        static_cast<RunRecord*>(c)->begun = true;
    };
    callbacks.beginContext = &record;
    TScript script(folder / "none.txt", callbacks);
    EXPECT_EQ(script.RunScript(), 5);
    EXPECT_EQ(record.errors,
              std::vector<std::string>{"Error al abrir archivo " + folder / "none.txt"});
    EXPECT_FALSE(record.begun);
}

TEST(TScript, CancelFromProgress) {
    ScratchFolder folder;
    RunOptions options;
    // Cancelling at progress 2 stops the run before the third line, so C stays unset and the
    // result is 0. End is still called.
    options.onProgress = [](TScript& script, int32_t done) {
        if (done == 2)
            script.CancelScript();
    };
    RunRecord record =
        RunScriptText(folder, "VAR|A=,ASSIGN;1\nVAR|B=,ASSIGN;2\nVAR|C=,ASSIGN;3", options,
                      [](TScript& script) { EXPECT_EQ(script.Variable("C"), ""); });
    EXPECT_EQ(record.result, 0);
    EXPECT_EQ(record.progress, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(record.ended);
}

TEST(TScript, Messages) {
    struct MessageCase {
        const char* name;
        std::string kind;
        std::optional<int> answer;
        bool shown;
        ui::MessageButtons buttons;
        ui::MessageIcon icon;
        bool runsBlock;
    };
    // Kind 0 shows information and runs the block, while kind 1 shows a warning and always skips
    // it. Kinds 2 and 3 run the block only on Yes or OK. An unknown kind shows nothing and skips.
    // In every case the ENDIF closes the block and Y is set after it.
    const MessageCase cases[] = {
        {"kind 0", "0", std::nullopt, true, ui::MessageButtons::Ok, ui::MessageIcon::Information,
         true},
        {"kind 1 skips", "1", std::nullopt, true, ui::MessageButtons::Ok, ui::MessageIcon::Warning,
         false},
        {"kind 2 yes", "2", ui::kIdYes, true, ui::MessageButtons::YesNo,
         ui::MessageIcon::Information, true},
        {"kind 2 no", "2", ui::kIdNo, true, ui::MessageButtons::YesNo, ui::MessageIcon::Information,
         false},
        {"kind 3 ok", "3", ui::kIdOk, true, ui::MessageButtons::OkCancel,
         ui::MessageIcon::Information, true},
        {"kind 3 cancel", "3", ui::kIdCancel, true, ui::MessageButtons::OkCancel,
         ui::MessageIcon::Information, false},
        {"other kind: no dialog, skips", "7", std::nullopt, false, ui::MessageButtons::Ok,
         ui::MessageIcon::None, false},
    };
    for (const MessageCase& c : cases) {
        ui::HeadlessBackend backend;
        ui::ScopedBackend scoped(backend);
        // Rows without an answer leave the backend's own reply for the box, and those rows do not
        // depend on it.
        if (c.answer)
            backend.SetNextMessageAnswer(*c.answer);
        ScratchFolder folder;
        RunScriptText(folder,
                      "VAR|T=,ASSIGN;Hello\nMSG|<T> world;" + c.kind +
                          "\nVAR|X=,ASSIGN;in\nENDIF\nVAR|Y=,ASSIGN;y",
                      {}, [&](TScript& script) {
                          EXPECT_EQ(script.Variable("X"), c.runsBlock ? "in" : "") << c.name;
                          EXPECT_EQ(script.Variable("Y"), "y") << c.name;
                      });
        ASSERT_EQ(backend.Messages().size(), c.shown ? 1u : 0u) << c.name;
        if (c.shown) {
            const ui::MessageBoxRequest& request = backend.Messages()[0].request;
            EXPECT_EQ(request.text, "Hello world") << c.name;
            EXPECT_EQ(request.buttons, c.buttons) << c.name;
            EXPECT_EQ(request.icon, c.icon) << c.name;
        }
        EXPECT_TRUE(backend.Failures().empty()) << c.name;
        // During the run the cursor must show AppStarting at least once and end on Arrow, whether
        // the block ran or not.
        const auto& cursors = backend.CursorHistory();
        EXPECT_NE(std::find(cursors.begin(), cursors.end(), ui::Cursor::AppStarting), cursors.end())
            << c.name;
        ASSERT_FALSE(cursors.empty());
        EXPECT_EQ(cursors.back(), ui::Cursor::Arrow)
            << c.name << ": the arrow comes back after the run";
    }
}

TEST(TScript, ErrorWithoutCallbackShowsWarning) {
    ui::HeadlessBackend backend;
    ui::ScopedBackend scoped(backend);
    ScratchFolder folder;
    RunOptions options;
    // Without an error callback the message goes to a warning box and the run stops with -1, so Y
    // stays unset.
    options.withErrorCallback = false;
    RunRecord record = RunScriptText(folder, "VAR|R=,READ;@none.txt;1\nVAR|Y=,ASSIGN;y", options,
                                     [](TScript& script) { EXPECT_EQ(script.Variable("Y"), ""); });
    EXPECT_EQ(record.result, -1);
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_EQ(backend.Messages()[0].request.text, "Error al abrir fichero " + folder / "none.txt");
    EXPECT_EQ(backend.Messages()[0].request.icon, ui::MessageIcon::Warning);
}

TEST(TScript, Registry) {
    // REG writes with key;name;value;type and the REG function reads back with key;name. An empty
    // type writes a string, and an INT whose value is not an integer writes nothing.
    RunCases({
        {"string written and read back",
         {},
         "REG|Software\\Kelvora\\Test;Name;<UPDATEDIR>;STR\nVAR|R=,REG;Software\\Kelvora\\Test;"
         "Name",
         {{"R", "@"}}},
        {"empty type writes a string", {}, "REG|K;N;v;\nVAR|R=,REG;K;N", {{"R", "v"}}},
        {"missing key reads empty", {}, "VAR|R=,REG;No\\Such;N", {{"R", ""}}},
        {"INT that is no integer writes nothing", {}, "REG|K;N;x;INT\nVAR|R=,REG;K;N", {{"R", ""}}},
    });
    ScratchFolder folder;
    // INT -2 is stored as the 32-bit word 0xFFFFFFFE, and BIN stores the bytes of the text. The
    // unknown type XYZ writes no value.
    RunScriptText(
        folder,
        "REG|Software\\T;Count;-2;INT\nREG|Software\\T;Bytes;AB;BIN\nREG|Software\\T;Odd;1;XYZ",
        {});
    auto key = platform::RegistryKey::Open("Software\\T");
    ASSERT_TRUE(key.ok());
    auto count = key->ReadDword("Count");
    ASSERT_TRUE(count.ok());
    EXPECT_EQ(*count, 0xFFFFFFFEu);
    auto bytes = key->ReadBinary("Bytes");
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(*bytes, (platform::RegistryBytes{'A', 'B'}));
    EXPECT_FALSE(key->ReadValue("Odd").ok());
}

TEST(TScript, Programs) {
    // RUNANDWAIT hands its line to a shell, since the redirection and quotes work, and waits
    // before the READ. A missing program is an error for RUNANDWAIT but passes silently for RUN.
    RunCases({
        {"RUNANDWAIT waits for the command",
         {},
         "RUNANDWAIT|printf 'done' > '<UPDATEDIR>out.txt'\nVAR|R=,READ;@out.txt;1",
         {{"R", "done"}}},
        {"RUNANDWAIT of a program that does not exist",
         {},
         "RUNANDWAIT|taskplay-no-such-program --x\nVAR|Y=,ASSIGN;y",
         {{"Y", ""}},
         -1,
         {"Error al ejecutar aplicación : taskplay-no-such-program --x"}},
        {"RUN of a missing program is not reported",
         {},
         "RUN|taskplay-no-such-program\nVAR|Y=,ASSIGN;y",
         {{"Y", "y"}}},
    });
}

} // namespace
} // namespace taskplay::test

namespace taskplay::test {
namespace {

TEST(TScript, MessagesWithoutToolkitTakeTheDefaultButton) {
    // No backend: nobody can answer, so Enter's button is the answer.
    RunCases({
        {"kind 2 answers Yes", {}, "MSG|q;2\nVAR|X=,ASSIGN;in\nENDIF", {{"X", "in"}}},
        {"kind 3 answers OK", {}, "MSG|q;3\nVAR|X=,ASSIGN;in\nENDIF", {{"X", "in"}}},
        {"kind 1 still skips", {}, "MSG|q;1\nVAR|X=,ASSIGN;in\nENDIF", {{"X", ""}}},
    });
}

TEST(TScript, ScriptThatIsAFolderCannotBeOpened) {
    ScratchFolder folder;
    RunRecord record;
    ScriptCallbacks callbacks;
    callbacks.error = [](void* c, const char* message) -> int16_t {
        static_cast<RunRecord*>(c)->errors.push_back(message);
        return 2;
    };
    callbacks.errorContext = &record;
    // The path names a folder, which cannot be opened as a script. Only the one error is reported,
    // and the callback's answer of 2 becomes the result.
    TScript script(folder / "windows", callbacks);
    EXPECT_EQ(script.RunScript(), 2);
    EXPECT_EQ(record.errors.size(), 1u);
}

} // namespace
} // namespace taskplay::test
