#pragma once
// The attributes a Windows program sets on files: read-only, hidden, system.
//
// Read-only is the owner's write bit: ClearReadOnlyBelow gives it back to
// every file and folder below a folder (not the folder itself), walking
// without following links, so a link below the folder never leads the
// change elsewhere.
//
// Hidden and system exist only on FAT volumes (vfat): MarkHiddenSystem sets
// both with the FAT attribute ioctl there and does nothing elsewhere (a
// name starting with '.' would hide the file, but renaming it would move
// what programs look for).

#include "platform/Result.h"

#include <string>

namespace platform {

// The number of entries that got their write bit back.
Result<int> ClearReadOnlyBelow(const std::string& folder);

enum class AttributeOutcome { Set, NotSupported };
// Set on a vfat volume; NotSupported (and nothing changed) on any other.
Result<AttributeOutcome> MarkHiddenSystem(const std::string& path);

} // namespace platform
