#pragma once
// The script's variables: an ordered list of name=value pairs. Names match
// without regard to ASCII case; an empty value removes the variable, and a
// missing variable reads as the empty text.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace taskplay {

class ScriptVariables {
public:
    std::string Get(std::string_view name) const;
    void Set(std::string_view name, std::string value);
    size_t Count() const { return m_entries.size(); }

private:
    std::vector<std::pair<std::string, std::string>>::iterator Find(std::string_view name);
    std::vector<std::pair<std::string, std::string>>::const_iterator
    Find(std::string_view name) const;

    std::vector<std::pair<std::string, std::string>> m_entries;
};

} // namespace taskplay
