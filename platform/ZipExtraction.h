#pragma once
// Safe extraction of a ZIP archive into a folder: the one extractor of the
// project (renewkit's libdunzip.so and devprep both unpack through it).
//
// Contract:
// - Every member name is checked before the first file is written: an
//   absolute name, a drive part ("C:"), a NUL or a ".." component fails the
//   whole extraction with kZipUnsafe, so nothing lands outside destination.
// - Folders are opened relative to destination without following links;
//   each file is written under a fresh name beside its place and renamed
//   into it (ReplacementFile), so a damaged member never leaves a file
//   half-written and neither a symbolic nor a hard link in the way is
//   written through.
// - The sizes the archive declares, and then the bytes really unpacked, are
//   held against maxTotalSize (kZipSize).
// - The first failure stops the extraction; members written before it stay.
//
// Errors: Error::code is one of the kZip... codes below, Error::context a
// readable Spanish text naming the member or the archive.

#include "platform/Result.h"

#include <cstdint>
#include <string>

namespace platform {

inline constexpr int kZipOpen = 2;    // not a readable ZIP file
inline constexpr int kZipUnsafe = 3;  // a member would leave the destination
inline constexpr int kZipRead = 4;    // a member cannot be read (damaged, unsupported)
inline constexpr int kZipWrite = 5;   // a file or folder cannot be written
inline constexpr int kZipNoMatch = 6; // no member matches the pattern
inline constexpr int kZipSize = 7;    // the members unpack to more than maxTotalSize

inline constexpr uint64_t kZipDefaultMaxTotal = 8ULL << 30;

struct ZipExtractOptions {
    std::string pattern = "*.*"; // a mask with * and ?; "*.*" and "*" take every member
    bool recurse = true;         // recreate the stored folders (off: files flattened)
    bool overwrite = true;       // replace existing files (off: keep them)
    uint64_t maxTotalSize = kZipDefaultMaxTotal;
};

// What the extraction reports while it runs (all optional).
class ZipExtractObserver {
public:
    virtual ~ZipExtractObserver() = default;
    // Once, before any file is written: the bytes the matching members declare.
    virtual void TotalSize(uint64_t /*bytes*/) {}
    // A file member is about to be written (its name as stored).
    virtual void NewFile(const std::string& /*name*/) {}
    // bytes more of the current member were written.
    virtual void Progress(uint64_t /*bytes*/) {}
};

// The archive at zipPath.
Result<void> ExtractZip(const std::string& zipPath, const std::string& destination,
                        const ZipExtractOptions& options, ZipExtractObserver* observer = nullptr);
// The archive read from an open descriptor (from its start; the caller keeps
// and closes it), so that what was checked is what is unpacked. name stands
// for the archive in messages.
Result<void> ExtractZipFromDescriptor(int descriptor, const std::string& destination,
                                      const ZipExtractOptions& options,
                                      ZipExtractObserver* observer = nullptr,
                                      const std::string& name = "(descriptor)");

// An archive file held open from the moment it is named, so that what is
// unpacked later is the file that was named, whatever happens to the name.
class ZipArchiveFile {
public:
    static Result<ZipArchiveFile> Open(const std::string& path);
    ZipArchiveFile(ZipArchiveFile&& other) noexcept;
    ZipArchiveFile& operator=(ZipArchiveFile&& other) noexcept;
    ZipArchiveFile(const ZipArchiveFile&) = delete;
    ZipArchiveFile& operator=(const ZipArchiveFile&) = delete;
    ~ZipArchiveFile();

    const std::string& Path() const { return m_path; }
    Result<void> Extract(const std::string& destination, const ZipExtractOptions& options,
                         ZipExtractObserver* observer = nullptr) const;

private:
    ZipArchiveFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}

    int m_fd = -1;
    std::string m_path;
};

} // namespace platform
