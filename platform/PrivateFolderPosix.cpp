/*
 * Tests and creates folders that only the current user may enter, using POSIX calls.
 * CheckPrivateFolder is the one test: lstat, so that a symbolic link is judged as itself, then
 * type, owner against the effective user id, and no group or other bits. MakePrivateFolder always
 * ends in that check, so something another user put there first is refused rather than adopted.
 * PrivateRuntimeFolder tries $XDG_RUNTIME_DIR and otherwise falls back to PrivateLockFolder, which
 * builds on MakePrivateFolder.
 */
#include "platform/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

Result<void> CheckPrivateFolder(const std::string& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        return Error::FromErrno("lstat " + folder);
    if (!S_ISDIR(st.st_mode))
        return Error{EPERM, folder + " is not a folder of its own"};
    if (st.st_uid != ::geteuid())
        return Error{EPERM, folder + " belongs to another user"};
    if ((st.st_mode & 077) != 0)
        return Error{EPERM, folder + " is open to other users"};
    return {};
}

Result<void> MakePrivateFolder(const std::string& folder) {
    std::string path = folder;
    // A trailing slash would make lstat follow a symbolic link; size > 1 keeps "/" itself.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code error;
        // The error is ignored; a parent that could not be made shows up as the mkdir error below.
        std::filesystem::create_directories(parent, error);
    }
    // EEXIST means something already stands there; it is left as it is, and the final check
    // decides whether it may be used.
    if (::mkdir(path.c_str(), 0700) == 0) {
        // The umask may have taken bits we need.
        if (::chmod(path.c_str(), 0700) != 0)
            return Error::FromErrno("chmod " + path);
    } else if (errno != EEXIST) {
        return Error::FromErrno("mkdir " + path);
    }
    return CheckPrivateFolder(path);
}

Result<std::string> MakeUniqueFolder(const std::string& prefix) {
    // mkdtemp replaces the six X's in place in the string's buffer, so pattern holds the new path
    // on success.
    std::string pattern = prefix + "XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return Error::FromErrno("create a folder " + pattern);
    return pattern;
}

// $TMPDIR (else /tmp) /corvane-<uid>, made with mode 0700 and used only
// while it stays private.
static Result<std::string> PrivateLockFolder() {
    const char* temp = std::getenv("TMPDIR");
    std::string folder =
        std::string(temp && *temp == '/' ? temp : "/tmp") + "/corvane-" + std::to_string(getuid());
    if (auto made = MakePrivateFolder(folder); !made)
        return made.error();
    return folder;
}

Result<std::string> PrivateRuntimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A runtime folder that fails the check is passed over without an error, falling back to the
    // lock folder.
    if (runtime && *runtime == '/' && CheckPrivateFolder(runtime))
        return std::string(runtime);
    return PrivateLockFolder();
}

} // namespace platform
