/*
 * Reads whole files and replaces files in one step. WriteFileAtomically first follows a link to
 * its target. It then checks the old file's type and write permission and works out the mode. Next
 * it gets a replacement file from ReplacementFile, copies the owner where it can, writes the bytes
 * and commits. The steps run in that order because each one returns early on error, before Commit
 * is reached.
 */
#include "platform/AtomicFile.h"

#include "platform/ReplacementFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Closes the descriptor when it leaves scope, so every early return in ReadWholeFile closes the
// file. It cannot be copied, so no descriptor is closed twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// A link is followed so that a linked settings file stays linked.
std::string ResolveLink(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    // If the link cannot be resolved, for example because it points nowhere, the link path itself
    // is used.
    if (::realpath(path.c_str(), resolved) == nullptr)
        return path;
    return resolved;
}

} // namespace

Result<std::string> ReadWholeFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return Error::FromErrno("open " + path);
    std::string text;
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
        if (n < 0) {
            // A read cut short by a signal is retried instead of being reported as an error.
            if (errno == EINTR)
                continue;
            return Error::FromErrno("read " + path);
        }
        if (n == 0)
            break;
        text.append(chunk, static_cast<size_t>(n));
    }
    return text;
}

Result<void> WriteFileAtomically(const std::string& requested, std::string_view bytes,
                                 FileAccess access) {
    const std::string path = ResolveLink(requested);

    mode_t mode = 0;
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists) {
        if (!S_ISREG(old.st_mode))
            return Error{EISDIR, "replace " + path + ": not a regular file"};
        // The read-only attribute of other systems: no write bit at all.
        if ((old.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0)
            return Error{EACCES, "replace " + path + ": read-only file"};
        // Keeps every permission bit, special bits included. With Private only the owner's bits
        // remain, so 0664 becomes 0600.
        mode = old.st_mode & 07777;
        if (access == FileAccess::Private)
            mode &= 0700;
    }

    // A new file: what the user's umask allows, or 0600.
    auto file = exists ? ReplacementFile::CreateWithMode(path, mode)
                       : ReplacementFile::Create(path, access);
    if (!file)
        return file.error();
    // The owner is copied only when it differs from the writer's. The result is ignored, so an
    // unprivileged writer still replaces the file, and the replacement keeps the writer as owner.
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Keeping the owner only works for a privileged writer; others keep their own.
        [[maybe_unused]] int ignored = ::fchown(file->Descriptor(), old.st_uid, old.st_gid);
    }
    if (auto written = file->Write(bytes); !written)
        return written;
    // Commit comes last, so a failed write returns before the target is touched.
    return file->Commit();
}

} // namespace platform
