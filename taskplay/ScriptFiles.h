#pragma once
// The file operations of the script commands, with the failures as system
// error codes (0 = done).
//
// Moves and copies replace their target. A copy is written next to its
// target under a temporary name and renamed over it, so a failed copy
// leaves the old target as it was and no partial file behind. A move is a
// rename, or a copy and a delete when the target lies on another file
// system.

#include <string>
#include <vector>

namespace taskplay {

bool IsExistingFile(const std::string& path);
bool IsExistingFolder(const std::string& path);
// Hidden and system entries are left out of folder copies, searches and
// counts. Only FAT volumes carry those marks here, and the platform layer
// cannot read them yet, so for now nothing is hidden or system.
bool IsHiddenOrSystem(const std::string& path);
bool IsSystemEntry(const std::string& path);

int CopyFileReplacing(const std::string& from, const std::string& to);
int MoveFileReplacing(const std::string& from, const std::string& to);
int DeleteFile(const std::string& path);

enum class EntryKind { Files, Folders };
// Names (without folder) of the entries of `folder` matching `mask`, in the
// platform's enumeration order, "." and ".." left out. Symbolic links to
// folders are not folders here, so a walk over the tree cannot loop.
std::vector<std::string> ListEntries(const std::string& folder, const std::string& mask,
                                     EntryKind kind);

std::string SystemErrorText(int code);

} // namespace taskplay
