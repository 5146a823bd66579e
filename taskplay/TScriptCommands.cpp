// The command table of the scripts (arguments split at ";", E = expanded):
//   APPL description            first pass only
//   LOG text                    status(text), not expanded
//   VAR name=expression         TScriptVar.cpp
//   COPY source(E);target(E);flag, MOVE likewise    FileTransfer.h
//   DEL file(E)                 failure not reported
//   MSG text(E);kind            kinds 0-3; a "false" answer skips to ENDIF
//   REG key(E);name(E);data(E);type(E)   HKEY_CURRENT_USER, key created
//   ENDSCRIPT flag(E)           "1": delete the script file after the run
//   OPENFILE file(E), CLOSEFILE the data file of READLINE
//   RUNANDWAIT command(E)       /bin/sh -c, waited for, messages pumped
//   RUN command(E)              /bin/sh -c, not waited for, not reported
// Before VAR, COPY, MOVE, DEL, REG, ENDSCRIPT, OPENFILE and CLOSEFILE the
// host gets at least a millisecond for its pending messages.
#include "taskplay/TScript.h"

#include "taskplay/MessagePump.h"
#include "taskplay/ScriptFiles.h"
#include "taskplay/ScriptMessageDialog.h"
#include "taskplay/ScriptNumbers.h"

#include "platform/Process.h"
#include "platform/Registry.h"

#include <chrono>

namespace taskplay {

namespace {

constexpr std::chrono::milliseconds kHostPause{1};
constexpr std::chrono::milliseconds kWaitPoll{10};

// Exit codes with which /bin/sh says that it could not run the command.
constexpr int kShellCannotExecute = 126;
constexpr int kShellNotFound = 127;

bool GivesHostPause(std::string_view command) {
    return command == "VAR" || command == "COPY" || command == "MOVE" || command == "DEL" ||
           command == "REG" || command == "ENDSCRIPT" || command == "OPENFILE" ||
           command == "CLOSEFILE";
}

} // namespace

platform::Result<void> TScript::ExecuteCommand(const ScriptLine& line) {
    const std::string_view command = line.command;
    const std::string_view arguments = line.arguments;
    if (GivesHostPause(command))
        PumpMessagesFor(kHostPause);

    if (command == "LOG") {
        m_callbacks.Status(Argument(arguments, 0));
    } else if (command == "VAR") {
        Var(arguments);
    } else if (command == "COPY") {
        Transfer(TransferKind::Copy, arguments);
    } else if (command == "MOVE") {
        Transfer(TransferKind::Move, arguments);
    } else if (command == "DEL") {
        DeleteFile(ExpandText(Argument(arguments, 0)));
    } else if (command == "MSG") {
        Message(arguments);
    } else if (command == "REG") {
        WriteRegistry(arguments);
    } else if (command == "ENDSCRIPT") {
        if (ExpandText(Argument(arguments, 0)) == "1")
            m_deleteScript = true;
    } else if (command == "OPENFILE") {
        OpenDataFile(arguments);
    } else if (command == "CLOSEFILE") {
        if (m_dataState == DataFileState::Open) {
            m_dataFile.close();
            m_dataState = DataFileState::Closed;
        }
    } else if (command == "RUNANDWAIT") {
        RunAndWait(arguments);
    } else if (command == "RUN") {
        Run(arguments);
    }
    return {};
}

void TScript::Transfer(TransferKind kind, std::string_view arguments) {
    std::string source = ExpandText(Argument(arguments, 0));
    std::string target = ExpandText(Argument(arguments, 1));
    if (Argument(arguments, 2) == "0" && !IsExistingFile(source))
        return;
    const char* text =
        kind == TransferKind::Copy ? "Error al copiar archivo" : "Error al mover archivo";
    m_transfer.Run(kind, source, target, [&](int code) { ReportError(code, text); });
}

void TScript::Message(std::string_view arguments) {
    std::string text = ExpandText(Argument(arguments, 0));
    std::string kind = Argument(arguments, 1);
    bool answer = false;
    if (kind == "0") {
        ShowScriptMessage(text, DialogType::Information, {DialogButton::Ok});
        answer = true;
    } else if (kind == "1") {
        ShowScriptMessage(text, DialogType::Warning, {DialogButton::Ok});
    } else if (kind == "2") {
        answer = ShowScriptMessage(text, DialogType::Information,
                                   {DialogButton::Yes, DialogButton::No}) ==
                 FaceOf(DialogButton::Yes).result;
    } else if (kind == "3") {
        answer = ShowScriptMessage(text, DialogType::Information,
                                   {DialogButton::Ok, DialogButton::Cancel}) ==
                 FaceOf(DialogButton::Ok).result;
    }
    if (!answer)
        m_skipDepth = 1;
}

void TScript::OpenDataFile(std::string_view arguments) {
    std::string file = ExpandText(Argument(arguments, 0));
    m_dataFile.close();
    m_dataFile.clear();
    // Read and write, created when missing; reading starts at the top.
    m_dataFile.open(file, std::ios::in | std::ios::out | std::ios::app | std::ios::binary);
    m_dataState = m_dataFile.is_open() ? DataFileState::Open : DataFileState::OpenFailed;
}

void TScript::RunAndWait(std::string_view arguments) {
    std::string commandLine = ExpandText(Argument(arguments, 0));
    auto process = platform::Process::Start({"/bin/sh", "-c", commandLine});
    bool started = process.ok();
    if (started) {
        for (;;) {
            auto ended = process->TryWait();
            if (!ended)
                break;
            if (*ended) {
                started = **ended != kShellNotFound && **ended != kShellCannotExecute;
                break;
            }
            PumpMessagesFor(kWaitPoll);
        }
    }
    if (!started)
        ReportError(0, "Error al ejecutar aplicación : " + commandLine);
}

void TScript::Run(std::string_view arguments) {
    std::string commandLine = ExpandText(Argument(arguments, 0));
    platform::StartOptions options;
    options.ownSession = true;
    if (auto process = platform::Process::Start({"/bin/sh", "-c", commandLine}, options))
        process->Detach();
}

void TScript::WriteRegistry(std::string_view arguments) {
    std::string type = ExpandText(Argument(arguments, 3));
    if (type != "STR" && type != "BIN" && type != "INT" && !type.empty())
        return;
    std::string data = ExpandText(Argument(arguments, 2));
    std::optional<int32_t> number;
    if (type == "INT" && !(number = ParseScriptInteger(data)))
        return;
    auto key = platform::RegistryKey::Create(ExpandText(Argument(arguments, 0)));
    if (!key)
        return;
    std::string name = ExpandText(Argument(arguments, 1));
    // Registry failures are not reported to the script.
    if (type == "BIN") {
        (void)key->WriteBinary(name, platform::RegistryBytes(data.begin(), data.end()));
    } else if (type == "INT") {
        (void)key->WriteDword(name, static_cast<uint32_t>(*number));
    } else {
        (void)key->WriteString(name, data);
    }
}

std::string TScript::ReadRegistry(const std::string& key, const std::string& name) const {
    auto opened = platform::RegistryKey::Open(key);
    if (!opened)
        return {};
    auto value = opened->ReadString(name);
    return value ? *value : std::string();
}

} // namespace taskplay
