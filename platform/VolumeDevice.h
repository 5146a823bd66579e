#pragma once
// Block devices behind volumes, as the system names them to every user:
// /sys/class/block for the disk's properties, /dev/disk/by-uuid and
// /dev/disk/by-label for the volume's names (KELVORA_DISK_DIR stands in for
// /dev/disk, see VolumeInformation.h).

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

// The kernel's name of a device ("/dev/mapper/root" → "dm-0", "sdb1" stays).
std::string VolumeDeviceName(std::string_view device);

// True when the disk that holds the device ("sdb1" → disk "sdb") reports
// itself removable in /sys/block/<disk>/removable.
bool VolumeDiskIsRemovable(const std::string& deviceName);

// How a volume's entries in by-uuid and by-label are recognised: the name of
// the device their link points to, or the device number behind it.
struct VolumeDeviceKey {
    std::string name;          // empty = unknown
    std::optional<dev_t> rdev; // unset = unknown
};

// The decoded name under /dev/disk/<kind> ("by-uuid", "by-label") that
// stands for the device; of several the first in sorted order; empty when
// none does or the folder is missing.
std::string FindVolumeDiskName(std::string_view kind, const VolumeDeviceKey& key);

} // namespace platform
