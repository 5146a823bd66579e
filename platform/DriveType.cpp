/*
 * Translates drive types to and from drive-table words through one shared name table, and
 * classifies a mount from its file system name, device name and removable flag. ClassifyDrive
 * tries its rules in a fixed order and the first match wins.
 */
#include "platform/DriveType.h"

#include "platform/Text.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// Both lookups scan this table, so each type and its word stay paired in one place.
constexpr std::array<std::pair<DriveType, std::string_view>, 7> kNames = {{
    {DriveType::Unknown, "unknown"},
    {DriveType::NoRootDir, "noroot"},
    {DriveType::Removable, "removable"},
    {DriveType::Fixed, "fixed"},
    {DriveType::Remote, "remote"},
    {DriveType::CdRom, "cdrom"},
    {DriveType::RamDisk, "ramdisk"},
}};

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool IsRemoteFs(std::string_view fs) {
    constexpr std::string_view kRemote[] = {
        "nfs", "nfs4",      "cifs",   "smb3",  "smbfs",      "ncpfs",       "afs",      "ceph",
        "9p",  "glusterfs", "lustre", "davfs", "fuse.sshfs", "fuse.rclone", "fuse.s3fs"};
    for (auto name : kRemote)
        if (fs == name)
            return true;
    return false;
}

} // namespace

std::string_view DriveTypeName(DriveType type) {
    for (const auto& [value, name] : kNames)
        if (value == type)
            return name;
    // Only a value outside the table, such as a DriveType cast from 7, falls through to here.
    return "unknown";
}

std::optional<DriveType> ParseDriveTypeName(std::string_view word) {
    for (const auto& [value, name] : kNames)
        if (EqualsIgnoreCase(word, name))
            return value;
    return std::nullopt;
}

DriveType ClassifyDrive(const DriveMountFacts& facts) {
    if (facts.fsType.empty())
        return DriveType::Unknown;
    if (IsRemoteFs(facts.fsType))
        return DriveType::Remote;
    // Order matters: nfs4 on a device named sr0 stays Remote, and a vfat disk flagged removable
    // but named sr1 becomes CdRom.
    if (facts.fsType == "iso9660" || facts.fsType == "udf" || StartsWith(facts.device, "sr"))
        return DriveType::CdRom;
    if (facts.fsType == "tmpfs" || facts.fsType == "ramfs" || StartsWith(facts.device, "ram"))
        return DriveType::RamDisk;
    if (facts.removableDisk)
        return DriveType::Removable;
    return DriveType::Fixed;
}

} // namespace platform
