#pragma once
// Shared by the process, shell and mutex tests: a scratch folder removed
// afterwards, and small file helpers.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace platform::testing {

inline const char* ChildProgram() {
    return PLATFORM_TEST_CHILD;
}

class ScratchFolder {
public:
    // A name with blanks, quotes and ';' so every path built on it tests
    // that such characters change nothing.
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pproc test ; \"q\" XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            m_path = made;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

inline void Touch(const std::string& path) {
    std::ofstream(path) << "go";
}

// For effects of a process we do not wait for; the limit only stops a
// broken test from hanging.
inline bool WaitForFile(const std::string& path) {
    for (int i = 0; i < 2000; ++i) {
        if (Exists(path) && !ReadFile(path).empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace platform::testing
