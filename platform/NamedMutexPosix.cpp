#include "platform/NamedMutex.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool IsFolder(const char* path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// $TMPDIR (else /tmp) /corvane-<uid>, made with mode 0700. An existing one is used only when
// it is a real folder of ours that nobody else may enter; anything else in
// that place may be a trap laid by another user.
Result<std::string> PrivateFolder() {
    const char* temp = std::getenv("TMPDIR");
    std::string folder =
        std::string(temp && *temp == '/' ? temp : "/tmp") + "/corvane-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Error::FromErrno("create " + folder);
    struct stat info;
    if (lstat(folder.c_str(), &info) != 0)
        return Error::FromErrno("inspect " + folder);
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid() || (info.st_mode & 077) != 0)
        return Error{EACCES, folder + " is not a private folder"};
    return folder;
}

Result<std::string> LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime == '/' && IsFolder(runtime))
        return std::string(runtime);
    return PrivateFolder();
}

std::string FileNameFor(std::string_view name) {
    std::string out;
    for (unsigned char c : name) {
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
    auto folder = LockFolder();
    if (!folder)
        return folder.error();
    std::string path = *folder + "/" + FileNameFor(name);

    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return Error::FromErrno("open " + path);
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        int error = errno;
        close(fd);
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
