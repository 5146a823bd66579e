/*
 * Installs and starts the tokenscout device watcher in the user's documents folder. It copies the
 * watcher from the tools folder when it is absent and replaces it when the source's file version
 * is newer. VersionOf reads both versions for the comparison, and CopyOver writes through a
 * temporary file beside the target.
 */
#include "app/program/DeviceWatcher.h"

#include "app/update/ReleaseVersion.h"
#include "platform/FileVersion.h"
#include "platform/Path.h"
#include "platform/ProcessCapture.h"
#include "platform/ProcessShell.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The version note's text; a file without one counts as 0.0.0.0.
std::string VersionOf(const std::string& path) {
    auto version = platform::ReadFileVersion(path);
    return (version ? *version : platform::FileVersion{}).Text();
}

// Copies to the target plus ".new", then renames that file over the target; when the rename fails,
// the temporary is removed and false is returned.
bool CopyOver(const std::string& source, const std::string& target) {
    const std::string next = target + ".new";
    std::error_code error;
    if (!fs::copy_file(source, next, fs::copy_options::overwrite_existing, error))
        return false;
    fs::rename(next, target, error);
    if (error) {
        fs::remove(next, error);
        return false;
    }
    return true;
}

} // namespace

WatcherResult InstallDeviceWatcher(const std::string& toolsFolder,
                                   const std::string& documentsFolder) {
    WatcherResult result;
    if (documentsFolder.empty())
        return result;
    const std::string folder = platform::JoinPath(documentsFolder, "Kelvora");
    std::error_code error;
    fs::create_directories(folder, error);
    const std::string source = platform::JoinPath(toolsFolder, "tokenscout");
    const std::string target = platform::JoinPath(folder, "tokenscout");

    if (!fs::exists(target, error)) {
        if (fs::is_regular_file(source, error) && CopyOver(source, target))
            result.install = WatcherInstall::Copied;
    } else if (fs::is_regular_file(source, error) &&
               CompareReleaseVersions(VersionOf(target), VersionOf(source)) == -1) {
        // Asks the running watcher to close, and waits for it, before its file is replaced; the
        // captured output is not used.
        char output[256];
        platform::RunAndCapture({target, "/c"}, output, sizeof output);
        // A failed copy leaves the old target in place and reports Kept.
        result.install = CopyOver(source, target) ? WatcherInstall::Replaced : WatcherInstall::Kept;
    } else {
        result.install = WatcherInstall::Kept;
    }
    if (fs::exists(target, error))
        result.started = platform::OpenWithShell(target, "", folder);
    return result;
}
