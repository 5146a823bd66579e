/*
 * Owns a uniquely named folder under the temporary folder. Create makes it, and the folder and its
 * contents are removed when the owner is destroyed. Write puts files in it atomically with private
 * access.
 */
#include "app/certificates/PrivateScratchFolder.h"

#include "platform/AtomicFile.h"
#include "platform/EnvironmentFolders.h"
#include "platform/PrivateFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

platform::Result<PrivateScratchFolder> PrivateScratchFolder::Create(std::string_view prefix) {
    auto temp = platform::TemporaryFolder();
    if (!temp)
        return temp.error();
    auto folder = platform::MakeUniqueFolder(*temp + std::string(prefix));
    if (!folder)
        return folder.error();
    return PrivateScratchFolder(std::move(*folder));
}

PrivateScratchFolder::PrivateScratchFolder(PrivateScratchFolder&& other) noexcept
    : m_path(std::move(other.m_path)) {
    // Clearing the moved-from path stops its destructor from removing the folder that the new
    // owner now holds.
    other.m_path.clear();
}

PrivateScratchFolder::~PrivateScratchFolder() {
    if (m_path.empty())
        return;
    std::error_code ignored;
    // Removal errors are ignored, since a destructor has no way to report them.
    fs::remove_all(m_path, ignored);
}

platform::Result<std::string> PrivateScratchFolder::Write(std::string_view name,
                                                          std::string_view bytes) const {
    const std::string path = File(name);
    if (auto written = platform::WriteFileAtomically(path, bytes, platform::FileAccess::Private);
        !written)
        return written.error();
    return path;
}
