#include "taskplay/ScriptFiles.h"

#include "taskplay/FileMask.h"

#include "platform/Path.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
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

std::string TemporaryNameNextTo(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return platform::JoinPath(platform::FolderOf(target), "." + platform::FileNameOf(target) +
                                                              ".taskplay-" +
                                                              std::to_string(counter++));
}

int CodeOf(const std::error_code& error) {
    return error ? error.value() : 0;
}

} // namespace

namespace {

// Copies the bytes with the C library, whose failures keep their errno (the
// standard library's file copy reports every short write as an I/O error).
int CopyBytes(const std::string& from, const std::string& to) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in)
        return errno;
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!out) {
        int code = errno;
        std::fclose(in);
        return code;
    }
    int code = 0;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        if (got == 0) {
            if (std::ferror(in))
                code = errno ? errno : EIO;
            break;
        }
        if (std::fwrite(buffer.data(), 1, got, out) != got) {
            code = errno ? errno : EIO;
            break;
        }
    }
    std::fclose(in);
    if (std::fclose(out) != 0 && code == 0)
        code = errno ? errno : EIO;
    return code;
}

} // namespace

int CopyFileReplacing(const std::string& from, const std::string& to) {
    std::error_code error;
    if (!fs::is_regular_file(from, error))
        return error ? error.value() : ENOENT;
    std::string temporary = TemporaryNameNextTo(to);
    errno = 0;
    int code = CopyBytes(from, temporary);
    if (code == 0) {
        fs::permissions(temporary, fs::status(from, error).permissions(), error);
        fs::rename(temporary, to, error);
        code = CodeOf(error);
    }
    if (code != 0) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return code;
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
