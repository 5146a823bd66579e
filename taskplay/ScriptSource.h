#pragma once
// A script file held in memory and read line by line, with byte positions
// so loops can go back to where they started. A line ends at LF; every CR is
// dropped wherever it stands; the last line may lack its LF. An empty file
// has no lines.

#include "platform/Result.h"

#include <cstddef>
#include <string>

namespace taskplay {

class ScriptSource {
public:
    static platform::Result<ScriptSource> Open(const std::string& path);
    static ScriptSource FromText(std::string text);

    // False at the end of the file; `line` is then left empty.
    bool ReadLine(std::string& line);
    size_t Position() const { return m_position; }
    void Seek(size_t position) { m_position = position < m_text.size() ? position : m_text.size(); }

private:
    explicit ScriptSource(std::string text) : m_text(std::move(text)) {}

    std::string m_text;
    size_t m_position = 0;
};

} // namespace taskplay
