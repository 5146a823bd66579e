#include "platform/ReplacementFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string RandomName(const std::string& base) {
    unsigned char bytes[9] = {};
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    static const char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    std::string name = "." + base.substr(0, 200) + ".";
    for (unsigned char b : bytes)
        name += kLetters[b & 63];
    return name + ".part";
}

// The mode a new file gets under the user's umask: 0666 & ~umask. Read
// from /proc, so no other thread ever runs under a changed umask; only
// where /proc is missing is it set and put back.
mode_t NewFileMode() {
    mode_t mask = 0;
    bool found = false;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        while (!found && std::fgets(line, sizeof line, status)) {
            unsigned value = 0;
            found = std::sscanf(line, "Umask: %o", &value) == 1;
            mask = static_cast<mode_t>(value);
        }
        std::fclose(status);
    }
    if (!found) {
        mask = ::umask(077);
        ::umask(mask);
    }
    return 0666 & ~mask;
}

} // namespace

Result<ReplacementFile> ReplacementFile::Create(const std::string& target, FileAccess access) {
    return Make(target, access, nullptr);
}

Result<ReplacementFile> ReplacementFile::CreateWithMode(const std::string& target, unsigned mode) {
    return Make(target, FileAccess::Shared, &mode);
}

Result<ReplacementFile> ReplacementFile::Make(const std::string& target, FileAccess access,
                                              const unsigned* wanted) {
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        return Error{EISDIR, "write " + target + ": not a file name"};
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return Error::FromErrno("open folder " + folder);

    return MakeIn(dir, name, target, access, wanted);
}

Result<ReplacementFile> ReplacementFile::CreateIn(int folder, const std::string& name,
                                                  unsigned mode) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return Error{EINVAL, "write " + name + ": not a file name"};
    int dir = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (dir < 0)
        return Error::FromErrno("write " + name);
    return MakeIn(dir, name, name, FileAccess::Shared, &mode);
}

// Takes dir over: it is closed on failure and kept by the result.
Result<ReplacementFile> ReplacementFile::MakeIn(int dir, const std::string& name,
                                                const std::string& target, FileAccess access,
                                                const unsigned* wanted) {
    const std::string folder = target.substr(0, target.size() - name.size());
    mode_t mode = access == FileAccess::Private ? 0600 : NewFileMode();
    struct stat old {};
    if (wanted)
        mode = static_cast<mode_t>(*wanted) & 0777;
    else if (access == FileAccess::Shared &&
             ::fstatat(dir, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
        mode = old.st_mode & 0777;

    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string temporary = RandomName(name);
        int fd = ::openat(dir, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            Error error = Error::FromErrno("create a file in " + folder);
            ::close(dir);
            return error;
        }
        // The umask may have taken bits the old file had.
        if (::fchmod(fd, mode) != 0) {
            Error error = Error::FromErrno("chmod " + folder + temporary);
            ::close(fd);
            ::unlinkat(dir, temporary.c_str(), 0);
            ::close(dir);
            return error;
        }
        return ReplacementFile(dir, fd, std::move(temporary), target);
    }
    ::close(dir);
    return Error{EEXIST, "create a file in " + folder};
}

ReplacementFile::~ReplacementFile() {
    Abandon();
}

ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : m_folder(other.m_folder), m_fd(other.m_fd), m_name(std::move(other.m_name)),
      m_target(std::move(other.m_target)) {
    other.m_folder = -1;
    other.m_fd = -1;
    other.m_name.clear();
}

ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
    if (this != &other) {
        Abandon();
        m_folder = other.m_folder;
        m_fd = other.m_fd;
        m_name = std::move(other.m_name);
        m_target = std::move(other.m_target);
        other.m_folder = -1;
        other.m_fd = -1;
        other.m_name.clear();
    }
    return *this;
}

int ReplacementFile::DuplicateDescriptor() const {
    return m_fd < 0 ? -1 : ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
}

void ReplacementFile::CloseDuplicate(int fd) {
    if (fd >= 0)
        ::close(fd);
}

Result<void> ReplacementFile::Write(std::string_view bytes) {
    if (m_fd < 0)
        return Error{EBADF, "write " + m_target};
    while (!bytes.empty()) {
        ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error::FromErrno("write " + m_target);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

Result<void> ReplacementFile::Commit() {
    if (m_fd < 0)
        return Error{EBADF, "write " + m_target};
    Result<void> result;
    if (::fsync(m_fd) != 0)
        result = Error::FromErrno("sync " + m_target);
    else if (::close(m_fd) != 0)
        result = Error::FromErrno("close " + m_target);
    m_fd = -1;
    if (result) {
        const size_t slash = m_target.rfind('/');
        const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
        if (::renameat(m_folder, m_name.c_str(), m_folder, name.c_str()) != 0)
            result = Error::FromErrno("rename to " + m_target);
        else {
            m_name.clear();
            ::fsync(m_folder); // the rename itself reaches the disk
        }
    }
    Abandon();
    return result;
}

void ReplacementFile::Abandon() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_folder >= 0) {
        if (!m_name.empty())
            ::unlinkat(m_folder, m_name.c_str(), 0);
        ::close(m_folder);
    }
    m_folder = -1;
    m_name.clear();
}

Result<void> CopyOverFile(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return Error::FromErrno("open " + from);
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        Error error = S_ISDIR(info.st_mode) ? Error{EISDIR, from + " is a folder"}
                                            : Error{errno ? errno : EINVAL, "copy " + from};
        ::close(in);
        return error;
    }
    auto out = ReplacementFile::CreateWithMode(to, info.st_mode & 0777);
    if (!out) {
        ::close(in);
        return out.error();
    }
    char buffer[64 * 1024];
    for (;;) {
        ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Error error = Error::FromErrno("read " + from);
            ::close(in);
            return error;
        }
        if (got == 0)
            break;
        if (auto written = out->Write(std::string_view(buffer, static_cast<size_t>(got)));
            !written) {
            ::close(in);
            return written.error();
        }
    }
    ::close(in);
    return out->Commit();
}

} // namespace platform
