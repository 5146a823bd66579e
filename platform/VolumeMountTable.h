#pragma once
// The mount table of this process (/proc/self/mountinfo): which file system,
// from which source, is mounted where. Used to find the volume that holds a
// folder and what kind of volume it is.

#include "platform/Result.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct VolumeMount {
    unsigned major = 0; // device number of the mounted file system
    unsigned minor = 0;
    std::string mountPoint; // absolute, escapes decoded
    std::string fsType;     // "ext4", "vfat", "nfs4", "fuse.sshfs"
    std::string source;     // "/dev/sdb1", "server:/share", "tmpfs"
};

class VolumeMountTable {
public:
    static Result<VolumeMountTable> Read(); // this process's mount table
    static VolumeMountTable
    Parse(std::string_view mountinfo); // lines that do not parse are skipped

    // The mount that holds path (absolute, symbolic links resolved): the
    // longest mount point that is path or a folder above it; of equal ones
    // the last mounted, which hides the others. nullptr when none does.
    const VolumeMount* Holding(std::string_view path) const;

    const std::vector<VolumeMount>& mounts() const { return m_mounts; }

private:
    std::vector<VolumeMount> m_mounts;
};

} // namespace platform
