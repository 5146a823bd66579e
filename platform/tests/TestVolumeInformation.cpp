/*
 * Tests reading a volume's serial and label from a fake disk folder. The fixture makes a temporary
 * tree, points KELVORA_DISK_DIR at its disk subfolder, and adds by-uuid and by-label links whose
 * targets name devices. The tests call ReadVolumeInformation directly, or go through
 * DriveTable::Parse and VolumeOf. Cases cover serials per file system, escaped labels, the
 * fallback serial when no link applies, and failures for a missing folder, an unknown drive and a
 * non-root path.
 */
#include "platform/DriveTable.h"
#include "platform/VolumeInformation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A drive folder and a folder that stands in for /dev/disk, whose links
// point at device names the way udev's do ("../../sdb1").
class VolumeInformationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "volume-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, which is why the string's own buffer is passed.
        m_scratch = ::mkdtemp(pattern.data());
        fs::create_directories(m_scratch / "disk" / "by-uuid");
        fs::create_directories(m_scratch / "disk" / "by-label");
        fs::create_directories(m_scratch / "drive");
        ::setenv("KELVORA_DISK_DIR", (m_scratch / "disk").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KELVORA_DISK_DIR");
        std::error_code ec;
        fs::remove_all(m_scratch, ec);
    }
    void Link(const char* kind, const std::string& name, const std::string& device) {
        // Resolved from by-uuid or by-label, the target lands at m_scratch/<device>, which is
        // never created. The link carries only the device name.
        fs::create_symlink("../../" + device, m_scratch / "disk" / kind / name);
    }
    std::string DriveFolder() const { return (m_scratch / "drive").string(); }

    fs::path m_scratch;
};

} // namespace

TEST_F(VolumeInformationTest, SerialFromTheByUuidName) {
    struct Case {
        const char* name;
        const char* uuidName;
        const char* device;
        uint32_t expected;
    };
    const Case cases[] = {
        {"vfat", "1A2B-3C4D", "sdz1", 0x1A2B3C4Du},
        {"exfat", "64F2-0E1B", "sdz2", 0x64F20E1Bu},
        {"ntfs", "0123456789ABCDEF", "sdz3", 0x89ABCDEFu},
        {"ext4", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0", "sdz4", 0x0F1E2D3Cu},
    };
    std::string table;
    char letter = 'D';
    for (const auto& c : cases) {
        Link("by-uuid", c.uuidName, c.device);
        // Each case takes the next letter from 'D', and all share the same drive folder. Only the
        // /dev device differs, e.g. "D: removable <folder> /dev/sdz1".
        table +=
            std::string(1, letter++) + ": removable " + DriveFolder() + " /dev/" + c.device + "\n";
    }
    Link("by-uuid", "FFFF-0000", "sdy9"); // another volume's entry is not taken
    auto drives = DriveTable::Parse(table, "t");
    ASSERT_TRUE(drives) << drives.error().context;

    // The letter is reset so that VolumeOf visits D: to G: in the order the table lines were
    // written.
    letter = 'D';
    for (const auto& c : cases) {
        auto info = drives->VolumeOf(std::string(1, letter++) + ":\\");
        ASSERT_TRUE(info) << c.name << ": " << info.error().context;
        // The 16-digit NTFS id gives its last eight digits, and the ext4 uuid its first eight.
        EXPECT_EQ(info->serial, c.expected) << c.name;
    }
}

TEST_F(VolumeInformationTest, LabelFromTheByLabelName) {
    Link("by-uuid", "1A2B-3C4D", "sdz1");
    // The link name carries the udev escape \x20, expected back as a blank in the label.
    Link("by-label", "MY\\x20STICK", "sdz1");
    Link("by-label", "OTHER", "sdz2");
    auto info = ReadVolumeInformation(DriveFolder(), "sdz1");
    ASSERT_TRUE(info) << info.error().context;
    EXPECT_EQ(info->label, "MY STICK");
    EXPECT_EQ(info->serial, 0x1A2B3C4Du);
    EXPECT_GT(info->maxComponentLength, 0u);
    // The component length must lie in 1..255.
    EXPECT_LE(info->maxComponentLength, 255u);
    EXPECT_TRUE(info->flags & VolumeFlag::UnicodeOnDisk);
    EXPECT_FALSE(info->fileSystemName.empty());
}

TEST_F(VolumeInformationTest, FallbackSerialIsTheSameAcrossTheVolume) {
    // No by-uuid entry stands for this volume: the statfs identifier serves.
    Link("by-uuid", "1A2B-3C4D", "sdz1");
    fs::create_directories(m_scratch / "drive" / "sub");
    auto a = ReadVolumeInformation(DriveFolder());
    auto b = ReadVolumeInformation((m_scratch / "drive" / "sub").string());
    ASSERT_TRUE(a) << a.error().context;
    ASSERT_TRUE(b) << b.error().context;
    EXPECT_EQ(a->serial, b->serial);
    // The serial differs from the only link's value, so that link was not used for a folder read
    // without a device.
    EXPECT_NE(a->serial, 0x1A2B3C4Du);
    EXPECT_EQ(a->label, "");
}

TEST_F(VolumeInformationTest, UnreadableVolumesFail) {
    auto drives =
        DriveTable::Parse("D: removable " + (m_scratch / "no-medium").string() + "\n", "t");
    ASSERT_TRUE(drives);
    struct Case {
        const char* root;
        int code;
    };
    const Case cases[] = {
        {"D:\\", ENOENT}, // no medium: the folder is not there
        {"Q:\\", ENOENT}, // no such drive
        {"D:\\sub", EINVAL},
    };
    for (const auto& c : cases) {
        auto info = drives->VolumeOf(c.root);
        ASSERT_FALSE(info) << c.root;
        EXPECT_EQ(info.error().code, c.code) << c.root << ": " << info.error().context;
    }
    // An empty folder name gives no information.
    EXPECT_FALSE(ReadVolumeInformation(""));
}
