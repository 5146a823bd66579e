#pragma once
// A new version of a file, written beside it and renamed over it.
//
// Create makes a file with a random name in the target's folder, created
// exclusively and without following links, with its final mode from the
// start: 0600 for FileAccess::Private, else the mode of the file it
// replaces (for a new one what the user's umask allows: 0666 & ~umask). Write to it through
// Descriptor(), or hand a writer that closes what it is given (the engine's stream) a
// DuplicateDescriptor(): the same open file, never another one put in its
// place by name. Commit flushes it to the disk and renames it over the
// target (a link in the target's place is replaced, not written through); a
// file that is not committed is removed when the object goes.

#include "platform/AtomicFile.h"
#include "platform/Result.h"

#include <string>
#include <string_view>

namespace platform {

class ReplacementFile {
public:
    static Result<ReplacementFile> Create(const std::string& target, FileAccess access);
    // The same with a mode of the caller's (a copy keeps its source's mode).
    static Result<ReplacementFile> CreateWithMode(const std::string& target, unsigned mode);
    // The same for the entry name of an open folder (kept open with dup),
    // for callers that walk folders without following links.
    static Result<ReplacementFile> CreateIn(int folder, const std::string& name, unsigned mode);
    ~ReplacementFile();
    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&& other) noexcept;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    int Descriptor() const { return m_fd; }
    // A new descriptor (close-on-exec) of the same open file for a writer
    // that closes what it is given; -1 when none can be made. One that no
    // writer took goes back through CloseDuplicate.
    int DuplicateDescriptor() const;
    static void CloseDuplicate(int fd);
    const std::string& Target() const { return m_target; }

    Result<void> Write(std::string_view bytes);
    Result<void> Commit();
    // Removes the file now; Commit is refused afterwards.
    void Abandon();

private:
    static Result<ReplacementFile> Make(const std::string& target, FileAccess access,
                                        const unsigned* mode);
    static Result<ReplacementFile> MakeIn(int dir, const std::string& name,
                                          const std::string& target, FileAccess access,
                                          const unsigned* mode);
    ReplacementFile(int folder, int fd, std::string name, std::string target)
        : m_folder(folder), m_fd(fd), m_name(std::move(name)), m_target(std::move(target)) {}

    int m_folder = -1; // the target's folder, opened once
    int m_fd = -1;
    std::string m_name; // the temporary file's name in m_folder
    std::string m_target;
};

// Copies the regular file from over to through a ReplacementFile with
// from's mode. Errors carry the system's code (EISDIR for a folder).
Result<void> CopyOverFile(const std::string& from, const std::string& to);

} // namespace platform
