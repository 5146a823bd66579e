#pragma once
// Private scratch folders for secrets and personal data (a PKCS#12 file, a
// password file, the renewal documents with a name, an identity number and
// a bank account): made 0700 with a fresh name below the temporary folder,
// removed with what they hold when this object ends, whatever happened.

#include "platform/Result.h"

#include <string>
#include <string_view>

class PrivateScratchFolder {
public:
    static platform::Result<PrivateScratchFolder> Create(std::string_view prefix);
    PrivateScratchFolder(PrivateScratchFolder&& other) noexcept;
    PrivateScratchFolder& operator=(PrivateScratchFolder&&) = delete;
    PrivateScratchFolder(const PrivateScratchFolder&) = delete;
    ~PrivateScratchFolder();

    const std::string& Path() const { return m_path; }
    std::string File(std::string_view name) const { return m_path + "/" + std::string(name); }
    // Writes the file name of the folder whole, mode 0600, never through a
    // link; its path.
    platform::Result<std::string> Write(std::string_view name, std::string_view bytes) const;

private:
    explicit PrivateScratchFolder(std::string path) : m_path(std::move(path)) {}
    std::string m_path;
};
