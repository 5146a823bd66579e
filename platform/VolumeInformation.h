#pragma once
// Volume information of the volume that holds a folder: label, serial,
// maximum name length, flags and file-system name, as a program written for
// drive letters expects them. Readable without root privileges.
//
// Serial: the file system's own volume serial where it has one, worked out
// from the volume's name in /dev/disk/by-uuid (see VolumeSerial.h). The
// fallback, for volumes without such a name (no udev, network and memory
// file systems, containers): the file system identifier that statfs reports,
// its halves folded into 32 bits; when that is 0 as well, the folded device
// number of the folder. Both stay the same while the volume stays mounted;
// only the by-uuid serial survives a remount on another machine.
//
// Label: the volume's name in /dev/disk/by-label, else empty.
//
// The environment variable KELVORA_DISK_DIR names a folder that stands in for
// /dev/disk (with by-uuid/ and by-label/ below it); tests use it.

#include "platform/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Bits of VolumeInformation::flags (the values Windows programs test).
namespace VolumeFlag {
constexpr uint32_t CaseSensitiveSearch = 0x00000001;
constexpr uint32_t CasePreservedNames = 0x00000002;
constexpr uint32_t UnicodeOnDisk = 0x00000004;
constexpr uint32_t ReadOnlyVolume = 0x00080000;
} // namespace VolumeFlag

struct VolumeInformation {
    std::string label;
    uint32_t serial = 0;
    uint32_t maxComponentLength = 0; // longest name of one folder or file, at most 255
    uint32_t flags = 0;              // VolumeFlag bits
    std::string
        fileSystemName; // "FAT", "exFAT", "NTFS", "CDFS", "UDF", else the system's name ("ext4")
};

// folder: any existing folder on the volume. device: the block device that
// holds it ("/dev/sdb1" or "sdb1") when the caller knows it (a drive table
// entry); empty = the source the mount table gives. Fails when the folder
// cannot be reached (no medium, no such folder, no permission).
Result<VolumeInformation> ReadVolumeInformation(const std::string& folder,
                                                std::string_view device = {});

} // namespace platform
