#include "taskplay/ScriptFiles.h"

#include "taskplay/FileMask.h"

#include "platform/Path.h"
#include "platform/ReplacementFile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace taskplay {

bool IsExistingFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

bool IsExistingFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// FIXME: the platform layer has no query for the FAT hidden and system
// attributes yet; until it has, no entry counts as hidden or system.
bool IsHiddenOrSystem(const std::string&) {
    return false;
}

bool IsSystemEntry(const std::string&) {
    return false;
}

namespace {

int CodeOf(const std::error_code& error) {
    return error ? error.value() : 0;
}

} // namespace

// platform/ReplacementFile.h: a random name made exclusively beside the
// target, links not followed, the source's mode from the start, flushed and
// renamed over the target; a failed copy leaves nothing behind.
int CopyFileReplacing(const std::string& from, const std::string& to) {
    auto done = platform::CopyOverFile(from, to);
    return done ? 0 : (done.error().code ? done.error().code : EIO);
}

int MoveFileReplacing(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::rename(from, to, error);
    if (error && error.value() == EXDEV) {
        int copied = CopyFileReplacing(from, to);
        if (copied)
            return copied;
        fs::remove(from, error);
    }
    return CodeOf(error);
}

int DeleteFile(const std::string& path) {
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(path, error)))
        return EISDIR;
    if (!fs::remove(path, error) && !error)
        return ENOENT;
    return CodeOf(error);
}

std::vector<std::string> ListEntries(const std::string& folder, const std::string& mask,
                                     EntryKind kind) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? std::string(".") : folder, error), end;
    for (; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!MatchesFileMask(name, mask))
            continue;
        std::error_code statusError;
        bool isFolder = it->is_directory(statusError) && !it->is_symlink(statusError);
        bool wanted = kind == EntryKind::Folders ? isFolder : !it->is_directory(statusError);
        if (wanted)
            names.push_back(std::move(name));
    }
    return names;
}

std::string SystemErrorText(int code) {
    return std::system_category().message(code);
}

} // namespace taskplay
