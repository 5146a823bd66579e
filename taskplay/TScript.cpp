// The run loop of a script. A line goes through three stages:
//   1. structure: ENDIF, IF, IFNOT and ENDFOR are looked at even while
//      lines are skipped, so nested blocks keep their depth;
//   2. when not skipping (and not after EXITFOR inside a FOR), the loop
//      commands REPEAT, UNTIL, FOR, EXITFOR, then the command table;
//   3. progress: the line counts unless a loop is in its second or later
//      round (FOR counter above 0, REPEAT count above 0).
// Loops jump by seeking the script source back to the byte position after
// their opening line; loops do not nest (an inner one replaces the outer).
#include "taskplay/TScript.h"

#include "taskplay/MessagePump.h"
#include "taskplay/ScriptFiles.h"
#include "taskplay/ScriptMessageDialog.h"
#include "taskplay/ScriptNumbers.h"
#include "taskplay/TextExpansion.h"

#include "platform/Path.h"

#include <exception>
#include <filesystem>

namespace taskplay {

namespace {

// A script named without a folder lives in the current folder.
std::string FolderOfScript(const std::string& path) {
    // An empty folder becomes "./", so UPDATEDIR and its "temp/" backup folder are relative to the
    // current folder.
    std::string folder = platform::WithTrailingSeparator(platform::FolderOf(path));
    return folder.empty() ? std::string("./") : folder;
}

} // namespace

// m_updateDir uses m_scriptPath, m_backupDir uses m_updateDir, and m_transfer uses m_backupDir.
// This works only because the header declares these members in that order.
TScript::TScript(std::string scriptPath, ScriptCallbacks callbacks)
    : m_scriptPath(std::move(scriptPath)), m_callbacks(callbacks),
      m_windows(renewkit::TIniEditor::WindowsFolder()),
      m_system(renewkit::TIniEditor::SystemFolder()), m_updateDir(FolderOfScript(m_scriptPath)),
      m_backupDir(m_updateDir + "temp/"), m_transfer(m_backupDir) {}

TScript::~TScript() = default;

void TScript::CancelScript() {
    // SecondPass checks the flag before reading each line, so the current line still finishes.
    m_result = 0;
    m_cancel = true;
}

// Predefined names match only in exact upper case and win over a variable of the same name. Other
// names go to the variables, which ignore case.
std::string TScript::Lookup(std::string_view name) const {
    if (name == "WINDOWS")
        return m_windows;
    if (name == "SYSTEM")
        return m_system;
    if (name == "UPDATEDIR")
        return m_updateDir;
    if (name == "ERRORS")
        return "0";
    return m_variables.Get(name);
}

std::string TScript::ExpandText(std::string_view text) const {
    return ExpandScriptText(text, [this](std::string_view name) { return Lookup(name); });
}

// The arguments are split again on every call, and a missing field is empty: for "a;b", index 2
// gives "".
std::string TScript::Argument(std::string_view arguments, size_t index) const {
    return std::string(FieldAt(SplitFields(arguments, ';'), index));
}

void TScript::ReportError(int code, const std::string& text) {
    m_cancel = true;
    std::string message = code ? text + "\r\n" + SystemErrorText(code) : text;
    int16_t answer;
    // The host's answer becomes the result, and only an answer of 0 clears the cancel flag. With
    // no host answer, a warning box is shown and the result is -1.
    if (auto hostAnswer = m_callbacks.Error(message)) {
        answer = *hostAnswer;
        if (answer == 0)
            m_cancel = false;
    } else {
        ShowScriptMessage(message, DialogType::Warning, {DialogButton::Ok});
        answer = -1;
    }
    m_result = answer;
}

int16_t TScript::RunScript() {
    // When the open fails, neither pass runs and neither Begin nor End is called.
    auto source = ScriptSource::Open(m_scriptPath);
    if (!source) {
        ReportError(0, "Error al abrir archivo " + m_scriptPath);
        return m_result;
    }
    std::string description;
    int32_t lines = 0;
    FirstPass(*source, description, lines);
    m_callbacks.Begin(description, lines);
    if (lines > 0) {
        // The first pass read to the end, so the cursor must go back to 0.
        source->Seek(0);
        std::error_code ignored;
        // A failure to create the backup folder does not stop the run.
        std::filesystem::create_directories(m_backupDir, ignored);
        SecondPass(*source);
        ShowNormalCursor();
    }
    m_callbacks.End();
    m_dataFile.close();
    if (m_deleteScript)
        DeleteFile(m_scriptPath);
    return m_result;
}

// Lines are counted untrimmed, including blank ones. The description comes from the last APPL
// line, so an APPL preceded by blanks is not matched here.
void TScript::FirstPass(ScriptSource& source, std::string& description, int32_t& lines) const {
    std::string text;
    while (source.ReadLine(text)) {
        ++lines;
        ScriptLine line = ScriptLine::Split(text);
        if (line.command == "APPL")
            description = ExpandText(Argument(line.arguments, 0));
    }
}

void TScript::SecondPass(ScriptSource& source) {
    int32_t linesDone = 0;
    std::string text;
    while (!m_cancel && source.ReadLine(text)) {
        ScriptLine line = ScriptLine::Split(TrimScriptLine(text));
        // Pending messages are pumped before each line so the host stays responsive between lines.
        PumpMessages();
        ShowBusyCursor();
        platform::Result<void> outcome;
        // Exceptions become errors like a failed result, so they end the run through ReportError
        // instead of leaving RunScript.
        try {
            outcome = HandleLine(source, line);
        } catch (const std::exception& error) {
            outcome = platform::Error{0, error.what()};
        } catch (...) {
            outcome = platform::Error{0, "Error interno"};
        }
        if (!outcome) {
            ReportError(0, outcome.error().context);
            // A failed line ends the run whatever ReportError answered, even 0.
            return;
        }
        if (LineCounts())
            m_callbacks.Progress(++linesDone);
    }
}

platform::Result<void> TScript::HandleLine(ScriptSource& source, const ScriptLine& line) {
    // Structure is handled first, even while skipping, so IF depths and ENDFOR jumps stay
    // consistent inside skipped blocks.
    HandleStructure(source, line);
    // After EXITFOR, lines are skipped here until ENDFOR, which HandleStructure ends because exit
    // is set.
    if (m_skipDepth > 0 || (m_for.active && m_for.exit))
        return {};
    bool handled = false;
    auto loop = HandleLoop(source, line, handled);
    // A loop command, or a FOR bound that fails, stops here; every other line goes to the command
    // table.
    if (!loop || handled)
        return loop;
    return ExecuteCommand(line);
}

void TScript::HandleStructure(ScriptSource& source, const ScriptLine& line) {
    const std::string_view command = line.command;
    // An ENDIF with no open skip is ignored.
    if (command == "ENDIF" && m_skipDepth > 0) {
        --m_skipDepth;
    } else if (command == "IF" || command == "IFNOT") {
        // An IF inside a skipped block only deepens the count, so its ENDIF does not close the
        // outer skip.
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return;
        }
        bool equal =
            ExpandText(Argument(line.arguments, 0)) == ExpandText(Argument(line.arguments, 1));
        // IF skips when the expanded texts differ, and IFNOT skips when they are equal.
        if (equal == (command == "IFNOT"))
            ++m_skipDepth;
    } else if (command == "ENDFOR" && m_for.active) {
        // The counter rises before the test, so FOR|1|3 runs its body with counters 1, 2 and 3 and
        // ends at 4. Because the test is only here, FOR|5|1 still runs the body once.
        ++m_for.counter;
        if (m_for.counter > m_for.last || m_for.exit) {
            m_for = ForLoop{};
        } else {
            source.Seek(m_for.start);
        }
    }
}

namespace {

// Bounds are widened to int64_t so the counter can pass a last value of 2147483647 without
// overflow.
platform::Result<int64_t> LoopBound(const std::string& text) {
    auto value = ParseScriptInteger(text);
    if (!value)
        return platform::Error{0, "'" + text + "' is not a valid integer value"};
    return *value;
}

} // namespace

platform::Result<void> TScript::HandleLoop(ScriptSource& source, const ScriptLine& line,
                                           bool& handled) {
    handled = true;
    const std::string_view command = line.command;
    if (command == "REPEAT") {
        // A new REPEAT replaces any active one; start is the position just after this line.
        m_repeat = RepeatLoop{true, source.Position(), 0};
    } else if (command == "UNTIL" && m_repeat.active) {
        // UNTIL ends the loop when its two expanded arguments are equal and otherwise jumps back.
        // Without an active REPEAT, UNTIL falls through to the command table.
        if (ExpandText(Argument(line.arguments, 0)) == ExpandText(Argument(line.arguments, 1))) {
            m_repeat = RepeatLoop{};
        } else {
            ++m_repeat.count;
            source.Seek(m_repeat.start);
        }
    } else if (command == "FOR") {
        auto first = LoopBound(ExpandText(Argument(line.arguments, 0)));
        if (!first)
            return first.error();
        auto last = LoopBound(ExpandText(Argument(line.arguments, 1)));
        if (!last)
            return last.error();
        // A new FOR replaces an active one, and the counter starts at the first bound.
        m_for = ForLoop{true, source.Position(), *first, *last, false};
    } else if (command == "EXITFOR") {
        // Outside a FOR the flag has no effect, and the next FOR clears it.
        m_for.exit = true;
    } else {
        handled = false;
    }
    return {};
}

// With FOR|0|2, the FOR line and the first round's lines count, later rounds do not, and the final
// ENDFOR counts after the reset. With FOR|1|3 the counter starts above 0, so only the final ENDFOR
// counts.
bool TScript::LineCounts() const {
    return !(m_for.active && m_for.counter > 0) && !(m_repeat.active && m_repeat.count > 0);
}

} // namespace taskplay
