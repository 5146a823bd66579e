/*
 * Gives back the owner's write bit below a folder through a recursive walk, and sets the FAT
 * hidden and system bits on one file by ioctl after statfs shows it lives on a FAT volume.
 * Failures come back as Error values built from errno or the filesystem error code.
 */
#include "platform/FileAttributes.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <linux/magic.h>
#include <linux/msdos_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace platform {

Result<int> ClearReadOnlyBelow(const std::string& folder) {
    std::error_code error;
    // The iterator yields only what lies below the folder, never the folder itself.
    std::filesystem::recursive_directory_iterator walk(folder, error);
    if (error)
        return Error{error.value(), "read " + folder};
    int changed = 0;
    for (auto it = walk; it != std::filesystem::recursive_directory_iterator();
         it.increment(error)) {
        if (error)
            return Error{error.value(), "read below " + folder};
        struct stat st {};
        // Links are neither followed nor changed (the walk does not enter them).
        if (::lstat(it->path().c_str(), &st) != 0 || S_ISLNK(st.st_mode))
            continue;
        // Entries their owner can already write are skipped and not counted, so the result counts
        // only real changes.
        if (st.st_mode & S_IWUSR)
            continue;
        // Keeps the permission and special bits and adds S_IWUSR: a file of mode 0444 becomes
        // 0644.
        if (::chmod(it->path().c_str(), (st.st_mode & 07777) | S_IWUSR) != 0)
            return Error::FromErrno("chmod " + it->path().string());
        ++changed;
    }
    return changed;
}

Result<AttributeOutcome> MarkHiddenSystem(const std::string& path) {
    // O_NOFOLLOW makes a link at path fail to open rather than mark its target.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return Error::FromErrno("open " + path);
    struct statfs volume {};
    if (::fstatfs(fd, &volume) != 0) {
        Error failed = Error::FromErrno("statfs " + path);
        ::close(fd);
        return failed;
    }
    if (volume.f_type != MSDOS_SUPER_MAGIC) {
        ::close(fd);
        return AttributeOutcome::NotSupported;
    }
    uint32_t attributes = 0;
    Result<AttributeOutcome> result = AttributeOutcome::Set;
    if (::ioctl(fd, FAT_IOCTL_GET_ATTRIBUTES, &attributes) != 0) {
        result = Error::FromErrno("FAT attributes of " + path);
    } else {
        attributes |= ATTR_HIDDEN | ATTR_SYS;
        if (::ioctl(fd, FAT_IOCTL_SET_ATTRIBUTES, &attributes) != 0)
            result = Error::FromErrno("set FAT attributes of " + path);
    }
    ::close(fd);
    return result;
}

} // namespace platform
