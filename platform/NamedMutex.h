#pragma once
// A named mutex that lives as long as its holder: the single-instance lock.
//
// Create(name) takes the lock named name for the caller. When another
// holder (in this or another process) has it already, Create still
// succeeds but the object does not own it and AlreadyExisted() is true, as
// creating an existing named mutex does on Windows. An owned lock is held
// until the object is destroyed or the process ends, whichever comes first;
// programs the process starts do not inherit it.
//
// The lock is an flock on the file <folder>/<name>.lock, where the folder
// is $XDG_RUNTIME_DIR when it names a private folder (ours, not a link,
// closed to others), else a private folder corvane-<uid> of mode 0700 in
// $TMPDIR (or /tmp), refused when it is not private. Names are
// case-sensitive; characters other than letters, digits, '.', '-' and '_'
// are written as %XX in the file name, so a name never leaves the folder.
// Errors: the folder or the lock file cannot be made or opened.

#include "platform/Result.h"

#include <string>
#include <string_view>

namespace platform {

class NamedMutex {
public:
    static Result<NamedMutex> Create(std::string_view name);

    NamedMutex(NamedMutex&& other) noexcept;
    NamedMutex& operator=(NamedMutex&& other) noexcept;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;
    ~NamedMutex();

    bool AlreadyExisted() const { return m_alreadyExisted; }
    bool Owned() const { return m_fd >= 0; }
    const std::string& LockFile() const { return m_lockFile; }

private:
    NamedMutex(int fd, bool alreadyExisted, std::string lockFile)
        : m_fd(fd), m_alreadyExisted(alreadyExisted), m_lockFile(std::move(lockFile)) {}

    int m_fd = -1; // open and locked while owned
    bool m_alreadyExisted = false;
    std::string m_lockFile;
};

} // namespace platform
