#include "bridge/cipher/DecryptedFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace bridge::Cipher {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporaryName = "decript";
constexpr int kAttempts = 16;

// Creates path only when nothing of that name exists ("x": O_EXCL).
bool CreateExclusively(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "wbx");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

std::string RandomSuffix() {
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "~%08x", unsigned(random()));
    return suffix;
}

} // namespace

DecryptedFile::~DecryptedFile() {
    if (m_temporary.empty())
        return;
    std::error_code error;
    fs::remove(m_temporary, error);
}

bool DecryptedFile::Reserve(std::string_view folderText) {
    std::string base(folderText);
    base += kTemporaryName;
    // The folder part of the temporary path is where the result goes.
    const std::size_t slash = base.find_last_of('/');
    m_folderLength = slash == std::string::npos ? 0 : slash + 1;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string candidate = attempt == 0 ? base : base + RandomSuffix();
        if (CreateExclusively(candidate)) {
            m_temporary = std::move(candidate);
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

std::string DecryptedFile::temporaryName() const {
    return m_temporary.substr(m_folderLength);
}

int DecryptedFile::PlaceAs(std::string_view name, std::string& target) {
    target = m_temporary.substr(0, m_folderLength);
    target += name;
    if (m_temporary.empty())
        return -1;
    if (target == m_temporary) {
        Keep();
        return 0;
    }
    std::error_code error;
    // A hard link is a rename that fails when the name is taken.
    fs::create_hard_link(m_temporary, target, error);
    if (!error) {
        fs::remove(m_temporary, error);
        m_temporary.clear();
        return 0;
    }
    if (error == std::errc::file_exists)
        return -1;
    // File systems without hard links (FAT on a signing device): look, then rename.
    if (fs::exists(fs::symlink_status(target, error)))
        return -1;
    fs::rename(m_temporary, target, error);
    if (error)
        return -1;
    m_temporary.clear();
    return 0;
}

} // namespace bridge::Cipher
