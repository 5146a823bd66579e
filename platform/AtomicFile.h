#pragma once
// Whole-file reads and all-or-nothing file replacement.
//
// WriteFileAtomically writes the new bytes to a replacement file in the same
// folder (ReplacementFile.h), flushes it and renames it over the target, so readers see either
// the old file or the new one, never half of either. The old file keeps its
// mode (and, where we may, its owner); a new file gets what the user's umask
// allows (0666 & ~umask), or 0600 with FileAccess::Private, which also takes
// group and other bits away from an existing file. A file without any write bit counts as read-only
// and is not replaced. On failure the target is untouched and no temporary file is left behind. A
// target that is a symbolic link is written through the link.

#include "platform/Result.h"

#include <string>
#include <string_view>

namespace platform {

enum class FileAccess {
    Shared,  // new files rw-r--r--
    Private, // rw------- (files that hold passwords)
};

// The whole content of the file at path; errno-coded failure otherwise.
Result<std::string> ReadWholeFile(const std::string& path);

Result<void> WriteFileAtomically(const std::string& path, std::string_view bytes,
                                 FileAccess access = FileAccess::Shared);

} // namespace platform
