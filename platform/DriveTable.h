#pragma once
// Drive letters, in the manner of Wine: each letter stands for a folder.
//
// Where the table comes from (DriveTable::Load):
//   1. the file named by the environment variable KELVORA_DRIVES (tests);
//   2. else the user's settings file $XDG_CONFIG_HOME/kelvora/drives
//      (~/.config/kelvora/drives) when it exists;
//   3. else the system: C: is the root folder /, and mounted removable media
//      (below /media or /run/media, or on a disk the system reports as
//      removable) get the next free letters from D: on, in mount order.
// A table file defines every drive; nothing is added to it.
//
// Table file: one drive per line; blank lines and lines starting with '#'
// are ignored. Fields are separated by blanks; a field that holds blanks is
// written in double quotes.
//     <letter>:  <type>  <folder>  [<device>]
//     C:  auto       /
//     E:  removable  "/media/me/MY STICK"  /dev/sdb1
// type: auto (worked out from the system), fixed, removable, remote, cdrom,
// ramdisk, unknown. folder: absolute. device: the block device that holds
// the folder, when it is not the one mounted there. A line that cannot be
// read fails the whole table, naming the file and line.
//
// Roots are written "X:\" as on Windows; "X:", "X:/" and "X" are accepted,
// letters in either case.

#include "platform/DriveType.h"
#include "platform/Result.h"
#include "platform/VolumeInformation.h"
#include "platform/VolumeMountTable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Drive {
    char letter = 0;               // 'A'..'Z'
    std::optional<DriveType> type; // nullopt = auto
    std::string folder;            // absolute
    std::string device;            // empty = the one mounted at folder
};

class DriveTable {
public:
    static Result<DriveTable> Load();
    static Result<DriveTable> ReadFile(const std::string& path);
    // origin names the text in error messages (a file name).
    static Result<DriveTable> Parse(std::string_view text, std::string_view origin);
    static DriveTable Discover();
    // Discover's rule over a given mount table; isRemovable answers for a
    // device name ("sdb1") whether its disk is removable.
    static DriveTable FromMounts(const VolumeMountTable& mounts,
                                 const std::function<bool(const std::string&)>& isRemovable);

    // The drive letter of a root ("d:\" → 'D'), nullopt when it is not one.
    static std::optional<char> LetterOfRoot(std::string_view root);

    // Bit 0 for A: up to bit 25 for Z:, set for every drive of the table.
    uint32_t Mask() const;
    const Drive* Find(char letter) const; // case ignored; nullptr when absent
    const std::vector<Drive>& drives() const { return m_drives; }

    // NoRootDir for a root that is no drive, or whose folder is missing when
    // the table leaves the type to the system.
    DriveType TypeOf(std::string_view root) const;
    // Fails for a root that is no drive and for a drive whose folder cannot
    // be read (no medium).
    Result<VolumeInformation> VolumeOf(std::string_view root) const;

private:
    Result<void> Add(Drive drive);

    std::vector<Drive> m_drives; // sorted by letter, one per letter
};

} // namespace platform
