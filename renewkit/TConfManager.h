#pragma once
// TConfManager: renewkit's configuration store, in the registry of the
// current user or in an INI file. Reads and writes act on the section opened
// last.
//
// Registry kind (0): the section S is the key path + name + S, joined with
// no further separator (application keys are sub-keys of the main key only
// when the name ends with "\"); OpenSection creates a missing key. Texts are
// string values, integers and booleans 32-bit numbers (true when not zero).
// INI kind (other): the file path + name, completed by TIniEditor (".INI"
// appended when the whole name has no "."); the main section (S empty) is
// the section named like the name, an application's section is named after
// it; ListSections leaves the main section out.
//
// The path gets a trailing separator when it lacks one: "\" for registry
// keys, the file system's separator for folders.

#include "renewkit/TIniEditor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace renewkit {

class TConfManager {
public:
    TConfManager(std::string_view path, std::string_view name, uint16_t kind);

    bool IsRegistry() const { return m_kind == 0; }
    bool OpenSection(std::string_view section);
    void CloseSection();
    void ListSections(std::vector<std::string>& list) const;

    std::string ReadString(std::string_view key, std::string_view defaultValue) const;
    int ReadInteger(std::string_view key, int defaultValue) const;
    bool ReadBool(std::string_view key, bool defaultValue) const;
    void WriteString(std::string_view key, std::string_view value) const;

    // For tests and diagnostics: the INI file or the open key.
    std::string Location() const;

private:
    uint16_t m_kind;
    std::string m_path;
    std::string m_name;
    std::string m_section; // INI: the current section
    std::string m_key;     // registry: the open key, empty when none
    bool m_keyOpen = false;
    TIniEditor m_editor;
};

} // namespace renewkit
