/*
 * Tests parsing mountinfo text into mounts and finding the mount that holds a path. A fixed sample
 * is used first, then the running process's own table.
 */
#include "platform/VolumeMountTable.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// "broken line" is dropped, leaving six mounts. \040 is mountinfo's octal escape for a blank, and
// the two /mnt lines test which mount on one folder wins.
const char* const kMountInfo =
    "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
    "27 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
    "40 27 8:17 / /media/ana/MY\\040STICK rw,nosuid shared:40 master:2 - vfat /dev/sdb1 rw\n"
    "41 27 0:50 / /mnt/share rw - nfs4 server:/export rw\n"
    "broken line\n"
    "42 27 0:51 / /mnt rw - tmpfs tmpfs rw\n"
    "43 27 0:52 / /mnt rw - tmpfs other rw\n";

} // namespace

TEST(VolumeMountTable, ParsesMountInfo) {
    auto table = VolumeMountTable::Parse(kMountInfo);
    // Seven lines minus the broken one gives six.
    ASSERT_EQ(table.mounts().size(), 6u);
    const auto& stick = table.mounts()[2];
    EXPECT_EQ(stick.mountPoint, "/media/ana/MY STICK");
    EXPECT_EQ(stick.fsType, "vfat");
    EXPECT_EQ(stick.source, "/dev/sdb1");
    EXPECT_EQ(stick.major, 8u);
    // The device field 8:17 splits into major 8 and minor 17.
    EXPECT_EQ(stick.minor, 17u);
}

TEST(VolumeMountTable, FindsTheMountHoldingAPath) {
    auto table = VolumeMountTable::Parse(kMountInfo);
    struct Case {
        const char* path;
        const char* source; // nullptr: no mount holds it
    };
    // Matching is by whole path components: "/procfs" is not under /proc, just as "MY STICKY" is
    // not under "MY STICK". A relative path has no holder at all.
    const Case cases[] = {
        {"/", "/dev/vda"},
        {"/home/ana", "/dev/vda"},
        {"/media/ana/MY STICK", "/dev/sdb1"},
        {"/media/ana/MY STICK/docs/a.txt", "/dev/sdb1"},
        {"/media/ana/MY STICKY", "/dev/vda"}, // a prefix of a name is not a folder above
        {"/mnt/share/x", "server:/export"},
        {"/mnt/other", "other"}, // the later of two mounts on one folder hides the first
        {"/procfs", "/dev/vda"},
        {"relative", nullptr},
    };
    for (const auto& c : cases) {
        const VolumeMount* mount = table.Holding(c.path);
        if (!c.source) {
            EXPECT_EQ(mount, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(mount, nullptr) << c.path;
        EXPECT_EQ(mount->source, c.source) << c.path;
    }
}

TEST(VolumeMountTable, ReadsThisProcessTable) {
    auto table = VolumeMountTable::Read();
    ASSERT_TRUE(table) << table.error().context;
    // Every process has a mount for "/", so this holds on any host.
    EXPECT_NE(table->Holding("/"), nullptr);
}
