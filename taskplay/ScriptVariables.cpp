/*
 * Keeps script variables in a vector searched linearly by case-insensitive name. Set creates,
 * replaces or removes an entry, so no entry ever holds an empty value.
 */
#include "taskplay/ScriptVariables.h"

#include "platform/Text.h"

#include <algorithm>

namespace taskplay {

std::vector<std::pair<std::string, std::string>>::iterator
ScriptVariables::Find(std::string_view name) {
    return std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) {
        return platform::EqualsIgnoreCase(entry.first, name);
    });
}

std::vector<std::pair<std::string, std::string>>::const_iterator
ScriptVariables::Find(std::string_view name) const {
    return std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) {
        return platform::EqualsIgnoreCase(entry.first, name);
    });
}

std::string ScriptVariables::Get(std::string_view name) const {
    auto found = Find(name);
    // A missing name reads as "", which is indistinguishable from a removed variable.
    return found == m_entries.end() ? std::string() : found->second;
}

void ScriptVariables::Set(std::string_view name, std::string value) {
    auto found = Find(name);
    // Setting "" on a missing name does nothing.
    if (value.empty()) {
        if (found != m_entries.end())
            m_entries.erase(found);
    } else if (found != m_entries.end()) {
        found->second = std::move(value);
    } else {
        // The stored name keeps the case of its first Set. Set("Path","a") followed by
        // Set("PATH","b") leaves one entry named "Path" with value "b".
        m_entries.emplace_back(std::string(name), std::move(value));
    }
}

} // namespace taskplay
