// VAR name=TYPE,FUNCTION;a1;a2;a3,MODIFIER;suffix;base — the value
// functions (VarStatement.h has the modifier and the types):
//   INI file;section;key       TIniEditor, the file expanded twice
//   REG key;name               string value under HKEY_CURRENT_USER
//   SEARCH place;name          FileSearch.h; with TYPE DIR the folder
//   ASSIGN text                the text
//   INC amount                 the variable's value + amount, both integers
//   READ file;flag             the first line of the file
//   READLINE                   the next line of the OPENFILE data file
//   COPYSTR text;start;count   count characters from start (from 1)
//   READFIELD text;n;sep       field n (from 1), split at sep's first char
//   COUNTFILES folder;mask     FileSearch.h
// Any other function gives the empty value.
#include "taskplay/TScript.h"

#include "taskplay/FileSearch.h"
#include "taskplay/ScriptFiles.h"
#include "taskplay/ScriptNumbers.h"
#include "taskplay/VarStatement.h"

#include "platform/Path.h"

namespace taskplay {

namespace {

std::string CopyString(const std::string& text, std::optional<int32_t> start,
                       std::optional<int32_t> count) {
    if (!start || !count || *count <= 0)
        return {};
    size_t from = *start < 1 ? 0 : static_cast<size_t>(*start) - 1;
    if (from >= text.size())
        return {};
    return text.substr(from, static_cast<size_t>(*count));
}

// An empty separator splits nothing: the whole text is field 1.
std::string FieldOf(const std::string& text, std::optional<int32_t> number,
                    const std::string& separator) {
    if (!number || *number < 1)
        return {};
    if (separator.empty())
        return *number == 1 ? text : std::string();
    auto fields = SplitFields(text, separator.front());
    return std::string(FieldAt(fields, static_cast<size_t>(*number) - 1));
}

std::string StripLineEnd(std::string line) {
    std::string kept;
    kept.reserve(line.size());
    for (char c : line) {
        if (c != '\r')
            kept.push_back(c);
    }
    return kept;
}

} // namespace

void TScript::Var(std::string_view arguments) {
    VarStatement statement = VarStatement::Parse(arguments);
    std::string name = ExpandText(statement.name);
    std::string value = VarFunctionValue(statement, name);
    value = ApplyModifier(std::move(value), statement.modifier,
                          [this](std::string_view text) { return ExpandText(text); });
    value = ApplyValueType(std::move(value), statement.type, IsExistingFile);
    m_variables.Set(name, std::move(value));
}

std::string TScript::VarFunctionValue(const VarStatement& statement, const std::string& name) {
    const std::string& function = statement.function;
    auto argument = [&](size_t index) { return ExpandText(statement.Argument(index)); };

    if (function == "INI") {
        m_ini.SetFileName(ExpandText(argument(0)));
        return m_ini.ReadStr(argument(1), argument(2), "");
    }
    if (function == "REG")
        return ReadRegistry(argument(0), argument(1));
    if (function == "SEARCH") {
        std::string found = SearchFile(argument(0), argument(1));
        return statement.type == "DIR" && !found.empty() ? platform::FolderOf(found) : found;
    }
    if (function == "ASSIGN")
        return argument(0);
    if (function == "INC") {
        auto amount = ParseScriptInteger(argument(0));
        auto current = ParseScriptInteger(m_variables.Get(name));
        return amount && current ? std::to_string(int64_t(*current) + *amount) : std::string();
    }
    if (function == "READ")
        return ReadFirstLine(argument(0), argument(1));
    if (function == "READLINE")
        return ReadDataLine();
    if (function == "COPYSTR") {
        return CopyString(argument(0), ParseScriptInteger(argument(1)),
                          ParseScriptInteger(argument(2)));
    }
    if (function == "READFIELD")
        return FieldOf(argument(0), ParseScriptInteger(argument(1)), argument(2));
    if (function == "COUNTFILES")
        return std::to_string(CountFiles(argument(0), argument(1)));
    return {};
}

std::string TScript::ReadFirstLine(const std::string& file, std::string_view flag) {
    // Opened for reading and writing, never created.
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    if (!stream.is_open()) {
        if (flag != "0")
            ReportError(0, "Error al abrir fichero " + file);
        return {};
    }
    std::string line;
    std::getline(stream, line);
    return StripLineEnd(std::move(line));
}

std::string TScript::ReadDataLine() {
    if (m_dataState == DataFileState::OpenFailed)
        return {};
    if (m_dataState != DataFileState::Open)
        return "EOF";
    std::string line;
    if (!std::getline(m_dataFile, line))
        return "EOF";
    return StripLineEnd(std::move(line));
}

} // namespace taskplay
