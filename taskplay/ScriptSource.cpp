/*
 * Loads a whole script into memory and hands it out as lines, with a byte cursor that ReadLine
 * advances and Seek moves back.
 */
#include "taskplay/ScriptSource.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace taskplay {

platform::Result<ScriptSource> ScriptSource::Open(const std::string& path) {
    std::error_code error;
    // A folder gets its own EISDIR error. The error code is ignored, so a missing path fails at
    // the open below instead.
    if (std::filesystem::is_directory(path, error))
        return platform::Error{EISDIR, "open " + path};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return platform::Error::FromErrno("open " + path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Only bad() counts as a read failure; reaching the end sets eof and fail, which is expected
    // here.
    if (file.bad())
        return platform::Error::FromErrno("read " + path);
    return ScriptSource(std::move(text));
}

ScriptSource ScriptSource::FromText(std::string text) {
    return ScriptSource(std::move(text));
}

bool ScriptSource::ReadLine(std::string& line) {
    line.clear();
    // A cursor at the end yields no line, so "a\n" reads as one line, not two.
    if (m_position >= m_text.size())
        return false;
    size_t end = m_text.find('\n', m_position);
    size_t stop = end == std::string::npos ? m_text.size() : end;
    for (size_t i = m_position; i < stop; ++i) {
        if (m_text[i] != '\r')
            line.push_back(m_text[i]);
    }
    // The cursor moves past the LF, so Position() after a loop's opening line is the start of the
    // next line.
    m_position = end == std::string::npos ? m_text.size() : end + 1;
    return true;
}

} // namespace taskplay
