/*
 * Finds the running program's path through /proc/self/exe and turns it into the home folder,
 * unless a process-wide override is set. The override string is read and written only under its
 * mutex, and ApplicationHome returns a copy. The lock is released before the readlink.
 */
#include "platform/ApplicationHome.h"

#include <cerrno>
#include <climits>
#include <mutex>
#include <unistd.h>

namespace platform {

namespace {

// The one process-wide override; guarded because a host may call the
// library from any thread.
std::mutex g_overrideLock;
std::string g_override;

} // namespace

Result<std::string> ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n < 0)
        return Error::FromErrno("readlink /proc/self/exe");
    // readlink does not add a terminator and may cut the path silently; a result that fills the
    // whole buffer may be cut, so it is refused.
    if (static_cast<size_t>(n) == sizeof buffer)
        return Error{ENAMETOOLONG, "readlink /proc/self/exe"};
    return std::string(buffer, static_cast<size_t>(n));
}

std::string HomeFromProgramPath(std::string_view programPath) {
    const size_t last = programPath.rfind('/');
    if (last == std::string_view::npos)
        return {};
    const std::string_view folder = programPath.substr(0, last);
    // For example, "/usr/prog" keeps "/usr", while "/prog" leaves an empty folder with no
    // separator and gives no home.
    if (folder.find('/') == std::string_view::npos)
        return {};
    return std::string(folder);
}

std::string ApplicationHome() {
    {
        std::lock_guard<std::mutex> lock(g_overrideLock);
        if (!g_override.empty())
            return g_override;
    }
    auto program = ExecutablePath();
    if (!program)
        return {};
    return HomeFromProgramPath(*program);
}

Result<void> SetHomeOverride(std::string_view home) {
    // The length is checked before the lock is taken, so a refused text leaves the current
    // override in place.
    if (home.size() > kMaxHomeOverride)
        return Error{ENAMETOOLONG, "home override longer than 254 characters"};
    std::lock_guard<std::mutex> lock(g_overrideLock);
    g_override.assign(home);
    return {};
}

std::string HomeOverride() {
    std::lock_guard<std::mutex> lock(g_overrideLock);
    return g_override;
}

} // namespace platform
