#pragma once
// Folders that only the current user may enter: the private temporary
// folder, the lock folder, the local update folder.
//
// A folder counts as private when it is a real folder (not a symbolic
// link) that belongs to the effective user and gives no rights to group or
// others. Anything else in such a place may be a trap laid by another user,
// so it is refused, never repaired.

#include "platform/Result.h"

#include <string>

namespace platform {

// Error EPERM with a readable context when folder is not private (ENOENT
// when it does not exist).
Result<void> CheckPrivateFolder(const std::string& folder);

// Creates folder with mode 0700 when it is missing (its parents with the
// usual mode), then checks it as above. An existing folder is not changed.
Result<void> MakePrivateFolder(const std::string& folder);

// A new folder (mode 0700) named prefix + six random characters, made
// exclusively: nobody else's folder or link can stand in for it. Its path.
Result<std::string> MakeUniqueFolder(const std::string& prefix);

// Where a program keeps its locks and local sockets: $XDG_RUNTIME_DIR only
// when it is ours and closed to others (another user who may write there
// could hold our lock or lay a link in its place), else a private folder
// corvane-<uid> of mode 0700 in $TMPDIR (or /tmp), made when missing.
Result<std::string> PrivateRuntimeFolder();

} // namespace platform
