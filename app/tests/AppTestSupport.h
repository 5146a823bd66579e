/*
 * TempFolder makes a new directory from a mkdtemp pattern under the system temporary directory and
 * deletes it, with everything inside, when destroyed. WriteFile and ReadFile move whole files as
 * raw bytes, and WriteFile creates any missing parent folders first.
 */
#pragma once
// Helpers of the app tests: a private temporary folder removed at the end,
// and whole-file writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace apptest {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-app-XXXXXX").string();
        // mkdtemp fills in the trailing XXXXXX in place, so the string's own buffer is passed. On
        // failure the test is only marked failed, and construction carries on with the pattern as
        // the path.
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "mkdtemp failed";
        m_path = pattern;
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    // Copying is deleted so that two objects never remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Binary mode with trunc writes the bytes exactly as given and replaces any earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace apptest
