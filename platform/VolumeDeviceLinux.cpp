/*
 * These functions map a device path to its kernel name and check whether its disk is removable
 * through sysfs. They also look the device up among the symbolic links under /dev/disk/<kind>. An
 * entry matches when its link target has the device's name or when it is a block node with the
 * device's number. KELVORA_DISK_DIR replaces /dev/disk.
 */
#include "platform/VolumeDevice.h"

#include "platform/VolumeSerial.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

std::string VolumeDeviceName(std::string_view device) {
    if (device.find('/') == std::string_view::npos)
        return std::string(device);
    std::error_code ec;
    // Resolving links turns a name such as /dev/mapper/root into /dev/dm-0. If resolving fails,
    // the last component of the path as given is used.
    fs::path path = fs::weakly_canonical(fs::path(device), ec);
    if (ec)
        path = fs::path(device);
    return path.filename().string();
}

bool VolumeDiskIsRemovable(const std::string& deviceName) {
    // Refusing names containing '/' or starting with '.' keeps the joined path to one entry
    // directly under /sys/class/block.
    if (deviceName.empty() || deviceName.find('/') != std::string::npos || deviceName[0] == '.')
        return false;
    std::error_code ec;
    fs::path node = fs::canonical(fs::path("/sys/class/block") / deviceName, ec);
    if (ec)
        return false;
    // A partition's folder lies inside its disk's folder.
    fs::path disk = fs::exists(node / "partition", ec) ? node.parent_path() : node;
    // Only the first character is read: '1' means removable. A missing file or an empty read gives
    // false.
    std::ifstream in(fs::path("/sys/block") / disk.filename() / "removable");
    char flag = 0;
    return in.get(flag) && flag == '1';
}

std::string FindVolumeDiskName(std::string_view kind, const VolumeDeviceKey& key) {
    const char* over = std::getenv("KELVORA_DISK_DIR");
    fs::path folder = (over && *over ? fs::path(over) : fs::path("/dev/disk")) / kind;
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        bool match = false;
        std::error_code linkEc;
        // A failure to read the entry as a link only rules out the name match; the device-number
        // test below still runs.
        fs::path target = fs::read_symlink(entry, linkEc);
        if (!linkEc && !key.name.empty() && target.filename() == key.name)
            match = true;
        struct stat st {};
        // stat follows the link, so st_rdev is the number of the block device it points to.
        if (!match && key.rdev && ::stat(entry.c_str(), &st) == 0 && S_ISBLK(st.st_mode) &&
            st.st_rdev == *key.rdev)
            match = true;
        if (match)
            names.push_back(entry.filename().string());
    }
    if (names.empty())
        return {};
    // Taking the smallest name gives the same answer whatever order the folder lists its entries
    // in. The result is then un-escaped from udev's \xHH form.
    return DecodeVolumeName(*std::min_element(names.begin(), names.end()));
}

} // namespace platform
