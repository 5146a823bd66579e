#pragma once
// TScript: one run of an update script.
//
// A script is a text file of lines COMMAND|arguments (ScriptLine.h). The
// run reads it twice: the first pass counts the lines and takes the
// description from the last APPL line; begin(description, lines) follows;
// the second pass executes the lines with IF/IFNOT/ENDIF skipping,
// single-level FOR/ENDFOR/EXITFOR and REPEAT/UNTIL loops and the commands
// (see TScript.cpp for the table), calling progress after every counted
// line; end() closes the run. Arguments are expanded (TextExpansion.h) just
// before use, with the predefined names WINDOWS, SYSTEM, UPDATEDIR and
// ERRORS and the script's variables.
//
// Result of RunScript: 1 when no error happened; after an error, the error
// callback's answer (-1 when there is none and the error was shown in a
// message box); 0 after CancelScript. An error stops the run before the
// next line unless the error callback answers 0; an unexpected failure of a
// line (a FOR bound that is no integer, say) ends the run whatever the
// answer.
//
// Paths are the platform's: folders end with "/", UPDATEDIR is the script's
// folder and the backup folder of COPY and MOVE is UPDATEDIR + "temp/".

#include "renewkit/TIniEditor.h"
#include "taskplay/FileTransfer.h"
#include "taskplay/ScriptCallbacks.h"
#include "taskplay/ScriptLine.h"
#include "taskplay/ScriptSource.h"
#include "taskplay/ScriptVariables.h"

#include "platform/Result.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace taskplay {

struct VarStatement;

class TScript {
public:
    TScript(std::string scriptPath, ScriptCallbacks callbacks);
    ~TScript();
    TScript(const TScript&) = delete;
    TScript& operator=(const TScript&) = delete;

    int16_t RunScript();
    void CancelScript();
    std::string ExpandText(std::string_view text) const;
    void ReportError(int code, const std::string& text);

    const std::string& WindowsFolder() const { return m_windows; }
    const std::string& SystemFolder() const { return m_system; }
    const std::string& UpdateFolder() const { return m_updateDir; }
    const std::string& BackupFolder() const { return m_backupDir; }
    std::string Variable(std::string_view name) const { return m_variables.Get(name); }

private:
    struct ForLoop {
        bool active = false;
        size_t start = 0;
        int64_t counter = 0; // wide enough to pass any 32-bit last value
        int64_t last = 0;
        bool exit = false;
    };
    struct RepeatLoop {
        bool active = false;
        size_t start = 0;
        int32_t count = 0;
    };
    enum class DataFileState { NeverOpened, Open, OpenFailed, Closed };

    void FirstPass(ScriptSource& source, std::string& description, int32_t& lines) const;
    void SecondPass(ScriptSource& source);
    platform::Result<void> HandleLine(ScriptSource& source, const ScriptLine& line);
    void HandleStructure(ScriptSource& source, const ScriptLine& line);
    platform::Result<void> HandleLoop(ScriptSource& source, const ScriptLine& line, bool& handled);
    bool LineCounts() const;
    std::string Lookup(std::string_view name) const;
    std::string Argument(std::string_view arguments, size_t index) const;

    // TScriptCommands.cpp
    platform::Result<void> ExecuteCommand(const ScriptLine& line);
    void Transfer(TransferKind kind, std::string_view arguments);
    void Message(std::string_view arguments);
    void WriteRegistry(std::string_view arguments);
    void OpenDataFile(std::string_view arguments);
    void RunAndWait(std::string_view arguments);
    void Run(std::string_view arguments);

    // TScriptVar.cpp
    void Var(std::string_view arguments);
    std::string VarFunctionValue(const VarStatement& statement, const std::string& name);
    std::string ReadFirstLine(const std::string& file, std::string_view flag);
    std::string ReadDataLine();
    std::string ReadRegistry(const std::string& key, const std::string& name) const;

    std::string m_scriptPath;
    ScriptCallbacks m_callbacks;
    std::string m_windows;
    std::string m_system;
    std::string m_updateDir;
    std::string m_backupDir;
    ScriptVariables m_variables;
    renewkit::TIniEditor m_ini;
    FileTransfer m_transfer;

    std::fstream m_dataFile;
    DataFileState m_dataState = DataFileState::NeverOpened;

    int m_skipDepth = 0;
    ForLoop m_for;
    RepeatLoop m_repeat;
    bool m_deleteScript = false;
    bool m_cancel = false;
    bool m_stopAfterLine = false;
    int16_t m_result = 1;
};

} // namespace taskplay
