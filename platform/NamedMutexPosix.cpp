/*
 * Takes the single-instance lock by opening a file in the private runtime folder and placing a
 * non-blocking exclusive flock on it. The open descriptor is the ownership: closing it in the
 * destructor or in a move assignment releases the lock.
 */
#include "platform/NamedMutex.h"

#include "platform/PrivateFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string FileNameFor(std::string_view name) {
    std::string out;
    for (unsigned char c : name) {
        // A '.' is plain only after the first character, so ".." becomes "%2E..lock" and no name
        // can be a hidden or parent entry. Escaped bytes use two upper-case hex digits; for
        // example, a space becomes "%20".
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || (c == '.' && !out.empty());
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out + ".lock";
}

} // namespace

Result<NamedMutex> NamedMutex::Create(std::string_view name) {
    auto folder = PrivateRuntimeFolder();
    if (!folder)
        return folder.error();
    std::string path = *folder + "/" + FileNameFor(name);

    // O_NOFOLLOW refuses a symbolic link at the lock path.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Error::FromErrno("open " + path);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        int error = errno;
        close(fd);
        // Held elsewhere: the result does not own the lock but still records its file.
        if (error == EWOULDBLOCK)
            return NamedMutex(-1, true, std::move(path));
        return Error{error, "lock " + path};
    }
    return NamedMutex(fd, false, std::move(path));
}

NamedMutex::NamedMutex(NamedMutex&& other) noexcept
    : m_fd(other.m_fd), m_alreadyExisted(other.m_alreadyExisted),
      m_lockFile(std::move(other.m_lockFile)) {
    other.m_fd = -1;
}

NamedMutex& NamedMutex::operator=(NamedMutex&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = other.m_fd;
        m_alreadyExisted = other.m_alreadyExisted;
        m_lockFile = std::move(other.m_lockFile);
        other.m_fd = -1;
    }
    return *this;
}

// The lock file stays: removing it would race with a process that has just
// opened it and is about to lock it.
NamedMutex::~NamedMutex() {
    if (m_fd >= 0)
        close(m_fd);
}

} // namespace platform
