#pragma once
// Whole-file reads and writes and path conversion for the bridge tests.

#include "platform/Text.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bridge::test {

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A path as the UTF-16 text the proxies take.
inline std::u16string Wide(const std::filesystem::path& path) {
    return platform::Utf8ToUtf16(path.string());
}

} // namespace bridge::test
