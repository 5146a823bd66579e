/*
 * ReadVolumeInformation checks that the folder can be reached with statfs and stat. It then finds
 * the mount holding the folder's real path in the mount table. The mount's file-system type
 * chooses the flags and the reported name. The device name or number, from the caller or the
 * mount, finds the by-uuid and by-label entries. When no serial can be taken from the by-uuid
 * name, the file-system identifier or device number is used instead.
 */
#include "platform/VolumeInformation.h"

#include "platform/VolumeDevice.h"
#include "platform/VolumeMountTable.h"
#include "platform/VolumeSerial.h"

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>

namespace platform {

namespace {

std::string WindowsFileSystemName(const std::string& fsType) {
    if (fsType == "vfat" || fsType == "msdos")
        return "FAT";
    if (fsType == "exfat")
        return "exFAT";
    if (fsType == "ntfs" || fsType == "ntfs3")
        return "NTFS";
    if (fsType == "iso9660")
        return "CDFS";
    if (fsType == "udf")
        return "UDF";
    return fsType;
}

// FAT keeps the case of long names but finds them in any case; every file
// system Linux mounts natively compares names exactly.
uint32_t FlagsOf(const std::string& fsType, const struct statfs& sfs) {
    // The flags work out as follows: ext4 gives 0x7, vfat and exfat give 0x6, and msdos gives 0x4.
    // ST_RDONLY adds 0x80000 in every case.
    bool foldsCase = fsType == "vfat" || fsType == "msdos" || fsType == "exfat";
    uint32_t flags = VolumeFlag::UnicodeOnDisk;
    if (!foldsCase)
        flags |= VolumeFlag::CaseSensitiveSearch;
    if (fsType != "msdos")
        flags |= VolumeFlag::CasePreservedNames;
    if (sfs.f_flags & ST_RDONLY)
        flags |= VolumeFlag::ReadOnlyVolume;
    return flags;
}

uint32_t FallbackSerial(const struct statfs& sfs, const struct stat& st) {
    uint32_t fsid[2] = {};
    static_assert(sizeof(fsid) == sizeof(sfs.f_fsid));
    // The identifier is copied as two 32-bit words; the static_assert keeps that copy exactly the
    // size of f_fsid.
    std::memcpy(fsid, &sfs.f_fsid, sizeof(fsid));
    uint32_t serial = FoldFileSystemId(fsid[0], fsid[1]);
    if (serial == 0) {
        uint64_t dev = st.st_dev;
        // If the identifier folds to 0, the 64-bit device number is split into its low and high
        // halves and folded in the same way.
        serial = FoldFileSystemId(static_cast<uint32_t>(dev), static_cast<uint32_t>(dev >> 32));
    }
    return serial;
}

} // namespace

Result<VolumeInformation> ReadVolumeInformation(const std::string& folder,
                                                std::string_view device) {
    struct statfs sfs {};
    struct stat st {};
    if (folder.empty() || ::statfs(folder.c_str(), &sfs) != 0 || ::stat(folder.c_str(), &st) != 0)
        return Error::FromErrno("reading the volume of " + folder);

    std::error_code ec;
    // Mount points are absolute paths with links resolved, so the folder is compared in the same
    // form. If it cannot be resolved, no mount is looked up.
    std::string real = std::filesystem::canonical(folder, ec).string();
    std::optional<VolumeMountTable> mounts;
    if (!ec) {
        if (auto table = VolumeMountTable::Read())
            mounts = std::move(*table);
    }
    // Without a mount, fsType stays empty. The flags then include case-sensitive search and the
    // file-system name is empty.
    const VolumeMount* mount = mounts ? mounts->Holding(real) : nullptr;
    std::string fsType = mount ? mount->fsType : std::string();

    VolumeDeviceKey key;
    if (!device.empty()) {
        // A device given by the caller is matched by name only. A mount gives its device number
        // too, and gives a name only when its source lies under /dev/.
        key.name = VolumeDeviceName(device);
    } else if (mount) {
        if (mount->source.rfind("/dev/", 0) == 0)
            key.name = VolumeDeviceName(mount->source);
        key.rdev = makedev(mount->major, mount->minor);
    }

    VolumeInformation info;
    // An empty key or an unknown name leaves serial empty, and the fallback serial from statfs is
    // used.
    auto serial = SerialFromUuidName(fsType, FindVolumeDiskName("by-uuid", key));
    info.serial = serial ? *serial : FallbackSerial(sfs, st);
    info.label = FindVolumeDiskName("by-label", key);
    // f_namelen is capped at 255 to fit the limit Windows programs expect.
    info.maxComponentLength = static_cast<uint32_t>(std::min<long>(sfs.f_namelen, 255));
    info.flags = FlagsOf(fsType, sfs);
    info.fileSystemName = WindowsFileSystemName(fsType);
    return info;
}

} // namespace platform
