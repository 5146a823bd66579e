/*
 * Table tests for turning a by-uuid link name into a 32-bit serial by file system type, and for
 * decoding udev's \xHH escapes in volume names. Forms that are not recognised give no serial, or
 * are left exactly as written.
 */
#include "platform/VolumeSerial.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(VolumeSerial, FromUuidNames) {
    struct Case {
        const char* name;
        const char* fsType;
        const char* uuidName;
        std::optional<uint32_t> expected;
    };
    // Worked values: the FAT id "1A2B-3C4D" loses its dash and gives 0x1A2B3C4D. The 16-digit NTFS
    // ids, also under fuseblk, keep their last eight digits. Dashed uuids and the hfsplus id keep
    // their first eight. A dash in any other place, a short id, a non-hex digit or a date-style
    // name gives nothing.
    const Case cases[] = {
        {"vfat volume id", "vfat", "1A2B-3C4D", 0x1A2B3C4Du},
        {"exfat volume id", "exfat", "64F2-0E1B", 0x64F20E1Bu},
        {"fat lower case", "vfat", "abcd-ef01", 0xABCDEF01u},
        {"fat high bit stays unsigned", "vfat", "FFFF-FFFE", 0xFFFFFFFEu},
        {"ntfs low 32 bits", "ntfs3", "0123456789ABCDEF", 0x89ABCDEFu},
        {"ntfs-3g through fuse", "fuseblk", "5E3C7A9B11223344", 0x11223344u},
        {"ext4 first 32 bits", "ext4", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", 0x0F1E2D3Cu},
        {"btrfs uuid", "btrfs", "DEADBEEF-0000-1111-2222-333344445555", 0xDEADBEEFu},
        {"hfs+ first 32 bits", "hfsplus", "0123456789abcdef", 0x01234567u},
        {"iso 9660 date", "iso9660", "2023-05-01-10-20-30-00", std::nullopt},
        {"fat id too short", "vfat", "1A2B-3C4", std::nullopt},
        {"fat id not hex", "vfat", "1A2B-3C4G", std::nullopt},
        {"uuid with dash misplaced", "ext4", "0f1e2d3c4-b5a-6978-8796-a5b4c3d2e1f0", std::nullopt},
        {"empty", "", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialFromUuidName(c.fsType, c.uuidName), c.expected) << c.name;
}

TEST(VolumeSerial, DecodesUdevEscapes) {
    struct Case {
        const char* name;
        const char* encoded;
        const char* decoded;
    };
    // An escape cut short or holding non-hex characters stays literal, and bytes at or above 0x80
    // pass through. The UTF-8 literal is split because 'a' would otherwise extend the \xB1 escape.
    const Case cases[] = {
        {"blank", "My\\x20Stick", "My Stick"},
        {"slash", "a\\x2fb", "a/b"},
        {"utf-8 bytes pass",
         "Se\xC3\xB1"
         "al",
         "Se\xC3\xB1"
         "al"},
        {"cut escape at end", "abc\\x2", "abc\\x2"},
        {"not hex", "a\\xzzb", "a\\xzzb"},
        {"plain", "BOOT", "BOOT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeVolumeName(c.encoded), c.decoded) << c.name;
}
