/*
 * Reads and writes configuration values in a registry key or in an INI file, as IsRegistry
 * decides. OpenSection must come before reads and writes. In registry mode it creates the key path
 * + name + section and keeps its path. In file mode it points the editor at path + name and picks
 * the section. CloseSection forgets both. Registry reads return the default when no key is open,
 * the value is missing or its type does not match.
 */
#include "renewkit/TConfManager.h"

#include "platform/Registry.h"
#include "platform/Text.h"
#include "renewkit/UpdUtils.h"

#include <optional>
#include <variant>

namespace renewkit {

TConfManager::TConfManager(std::string_view path, std::string_view name, uint16_t kind)
    : m_kind(kind), m_name(name) {
    // A registry path gets a trailing backslash only when it is not empty. File paths go through
    // AddBackslash.
    if (IsRegistry()) {
        m_path = std::string(path);
        if (!m_path.empty() && m_path.back() != '\\')
            m_path += '\\';
    } else {
        m_path = AddBackslash(path);
    }
    m_editor.SetFileLocation(FileLocation::PathInFileName);
}

bool TConfManager::OpenSection(std::string_view section) {
    if (IsRegistry()) {
        // No separator is added between name and section. Path "Soft\Kit\", name "Upd" and section
        // "Main" give "Soft\Kit\UpdMain".
        std::string key = m_path + m_name + std::string(section);
        auto created = platform::RegistryKey::Create(key);
        m_keyOpen = created.ok();
        // The key's own path is kept for reopening, and it is empty when creation fails.
        m_key = m_keyOpen ? created->path() : std::string();
        return m_keyOpen;
    }
    m_editor.SetFileName(m_path + m_name);
    // An empty section falls back to the file's name.
    m_section = section.empty() ? m_name : std::string(section);
    return true;
}

void TConfManager::CloseSection() {
    m_keyOpen = false;
    m_key.clear();
    m_section.clear();
}

// Names are appended; the list is not cleared first.
void TConfManager::ListSections(std::vector<std::string>& list) const {
    if (IsRegistry()) {
        if (!m_keyOpen)
            return;
        auto key = platform::RegistryKey::Open(m_key);
        if (!key)
            return;
        auto names = key->SubKeyNames();
        if (names)
            list.insert(list.end(), names->begin(), names->end());
        return;
    }
    std::vector<std::string> sections;
    m_editor.getSectionsNames(sections);
    // The section named like the file, which an empty OpenSection selects, is left out of the
    // list, matched without regard to case.
    for (auto& name : sections)
        if (!platform::EqualsIgnoreCase(name, m_name))
            list.push_back(std::move(name));
}

namespace {

// The value when the open key holds it.
std::optional<platform::RegistryData> ReadRegistry(bool open, const std::string& path,
                                                   std::string_view name) {
    if (!open)
        return std::nullopt;
    auto key = platform::RegistryKey::Open(path);
    if (!key)
        return std::nullopt;
    auto value = key->ReadValue(name);
    if (!value)
        return std::nullopt;
    return *value;
}

} // namespace

std::string TConfManager::ReadString(std::string_view key, std::string_view defaultValue) const {
    if (!IsRegistry())
        return m_editor.ReadStr(m_section, key, defaultValue);
    auto value = ReadRegistry(m_keyOpen, m_key, key);
    if (value && std::holds_alternative<std::string>(*value))
        return std::get<std::string>(*value);
    return std::string(defaultValue);
}

int TConfManager::ReadInteger(std::string_view key, int defaultValue) const {
    if (!IsRegistry())
        return m_editor.ReadInt(m_section, key, defaultValue);
    auto value = ReadRegistry(m_keyOpen, m_key, key);
    // Only uint32 values count, cast to int: 0xFFFFFFFF reads as -1. String values give the
    // default.
    if (value && std::holds_alternative<uint32_t>(*value))
        return static_cast<int>(std::get<uint32_t>(*value));
    return defaultValue;
}

bool TConfManager::ReadBool(std::string_view key, bool defaultValue) const {
    if (!IsRegistry())
        return m_editor.ReadBool(m_section, key, defaultValue);
    auto value = ReadRegistry(m_keyOpen, m_key, key);
    // Any non-zero uint32 is true.
    if (value && std::holds_alternative<uint32_t>(*value))
        return std::get<uint32_t>(*value) != 0;
    return defaultValue;
}

void TConfManager::WriteString(std::string_view key, std::string_view value) const {
    if (!IsRegistry()) {
        m_editor.WriteStr(m_section, key, value);
        return;
    }
    // A registry write is dropped when no key is open or the key cannot be reopened. The write's
    // own result is ignored.
    if (!m_keyOpen)
        return;
    auto opened = platform::RegistryKey::Open(m_key);
    if (opened)
        (void)opened->WriteString(key, value);
}

std::string TConfManager::Location() const {
    // The registry key path, or the editor's full file name.
    return IsRegistry() ? m_key : m_editor.FullFileName();
}

} // namespace renewkit
