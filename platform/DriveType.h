#pragma once
// Drive types of a drive table and how a mounted file system is classified.
//
// The numeric values are the ones Windows programs compare against, so a
// type that reaches a log line or another port means the same everywhere.

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

enum class DriveType : uint32_t {
    Unknown = 0,   // the type cannot be determined
    NoRootDir = 1, // no such drive, or its folder is not there
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// The word a drive table file uses for a type: "unknown", "noroot",
// "removable", "fixed", "remote", "cdrom", "ramdisk".
std::string_view DriveTypeName(DriveType type);
// The inverse, case ignored; nullopt for any other word.
std::optional<DriveType> ParseDriveTypeName(std::string_view word);

// What the system reports about the file system that holds a drive's folder.
struct DriveMountFacts {
    std::string_view fsType;    // as the mount table names it ("vfat", "nfs4"); empty = not found
    std::string_view device;    // the block device's name ("sdb1", "sr0"); empty when none
    bool removableDisk = false; // the disk under device says it is removable
};

// Network file systems are remote, optical ones and sr devices CD-ROM,
// memory-backed ones RAM disks, removable disks removable, everything else
// that is mounted fixed; an unknown mount is Unknown.
DriveType ClassifyDrive(const DriveMountFacts& facts);

} // namespace platform
