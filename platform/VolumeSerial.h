#pragma once
// The 32-bit volume serial of a file system, worked out from the names the
// system gives its volumes in /dev/disk/by-uuid (readable by every user, so
// no raw device access and no root privileges are needed).
//
// The name's form tells which serial it holds:
//   "1A2B-3C4D"                              FAT and exFAT volume ID: 0x1A2B3C4D
//   "0123456789ABCDEF"                       NTFS 64-bit serial: its low 32 bits
//   "01234567-89ab-cdef-0123-456789abcdef"   a UUID (ext4, btrfs, xfs, ...): its first 32 bits
// HFS+ writes its 64-bit identifier in the NTFS form; for it (fsType "hfs",
// "hfsplus") the first 32 bits are taken, as for any other identifier.
// Other names (ISO 9660 dates, ...) give no serial; the caller then falls
// back to the file system identifier of statfs (FoldFileSystemId).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::optional<uint32_t> SerialFromUuidName(std::string_view fsType, std::string_view name);

// Folds the two halves of a statfs file system identifier into one serial.
uint32_t FoldFileSystemId(uint32_t low, uint32_t high);

// udev writes unsafe characters of labels and identifiers as \xHH
// ("My\x20Stick"); this gives the text back. Malformed escapes stay as written.
std::string DecodeVolumeName(std::string_view name);

} // namespace platform
