/*
 * Table-driven checks that ClassifyDrive maps a mount's facts (a filesystem type, a device name
 * and a flag) to a DriveType, and that DriveTypeName and ParseDriveTypeName undo each other.
 */
#include "platform/DriveType.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DriveType, ClassifiesMounts) {
    struct Case {
        const char* name;
        DriveMountFacts facts;
        DriveType expected;
    };
    // The cases show which fact wins. An sr device gives CdRom even under vfat, and a ram device
    // gives RamDisk under ext2. Network filesystems with no device are Remote, overlay with no
    // device counts as Fixed, and empty facts give Unknown.
    const Case cases[] = {
        {"nothing mounted", {"", "", false}, DriveType::Unknown},
        {"internal disk", {"ext4", "nvme0n1p2", false}, DriveType::Fixed},
        {"usb stick", {"vfat", "sdb1", true}, DriveType::Removable},
        {"usb stick exfat", {"exfat", "sdc1", true}, DriveType::Removable},
        {"nfs share", {"nfs4", "", false}, DriveType::Remote},
        {"samba share", {"cifs", "", false}, DriveType::Remote},
        {"sshfs", {"fuse.sshfs", "", false}, DriveType::Remote},
        {"optical disc", {"iso9660", "sr0", true}, DriveType::CdRom},
        {"dvd in udf", {"udf", "sr0", true}, DriveType::CdRom},
        {"sr device whatever fs", {"vfat", "sr1", true}, DriveType::CdRom},
        {"tmpfs", {"tmpfs", "", false}, DriveType::RamDisk},
        {"ram block device", {"ext2", "ram0", false}, DriveType::RamDisk},
        {"overlay root", {"overlay", "", false}, DriveType::Fixed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClassifyDrive(c.facts), c.expected) << c.name;
}

TEST(DriveType, NamesRoundTripAndIgnoreCase) {
    // Each of the seven enumerators must survive the trip from name to text and back. Parsing
    // ignores case, and an unknown name gives std::nullopt rather than Unknown.
    for (auto type : {DriveType::Unknown, DriveType::NoRootDir, DriveType::Removable,
                      DriveType::Fixed, DriveType::Remote, DriveType::CdRom, DriveType::RamDisk})
        EXPECT_EQ(ParseDriveTypeName(DriveTypeName(type)), type) << DriveTypeName(type);
    EXPECT_EQ(ParseDriveTypeName("REMOVABLE"), DriveType::Removable);
    EXPECT_EQ(ParseDriveTypeName("floppy"), std::nullopt);
    EXPECT_EQ(static_cast<uint32_t>(DriveType::Removable), 2u); // what Windows callers compare
    // RamDisk is pinned to its number as well, so the enumerators must keep their numeric values.
    EXPECT_EQ(static_cast<uint32_t>(DriveType::RamDisk), 6u);
}
