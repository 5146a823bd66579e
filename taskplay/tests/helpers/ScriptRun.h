#pragma once
// Test helpers: a private folder per test with the environment pointed into
// it (Windows folder, registry, drive table), and a run of a script text
// with the five callbacks recorded.

#include "taskplay/TScript.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace taskplay::test {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    // The folder with a trailing "/".
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + name; }
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string m_path;
};

// Every "@" of text becomes the scratch folder's path (with its "/").
std::string Place(const std::string& text, const ScratchFolder& folder);

struct RunRecord {
    int16_t result = 0;
    bool begun = false;
    std::string description;
    int32_t lineCount = -1;
    std::vector<int32_t> progress;
    bool ended = false;
    std::vector<std::string> statuses;
    std::vector<std::string> errors;
    std::vector<std::string> order; // "begin", "end", "error"
};

struct RunOptions {
    bool withErrorCallback = true;
    std::deque<int16_t> errorAnswers; // -1 when none is left
    // Called from inside progress(n), with the running script.
    std::function<void(TScript&, int32_t)> onProgress;
};

// Writes the script as "script.txt" into the folder and runs it.
RunRecord RunScriptText(const ScratchFolder& folder, const std::string& script, RunOptions options,
                        std::function<void(TScript&)> after = {});

} // namespace taskplay::test
