// The driver library wrapper and the developer test area that uses it.
#include "devprep/DevprepIds.h"
#include "devprep/DriveTypeText.h"
#include "devprep/TPartition_cdll.h"
#include "devprep/tests/DevprepFixture.h"

namespace devprep::test {
namespace {

using namespace devprep::ids;

class TPartitionTest : public DevprepFixture {
protected:
    void Library(const char* built) {
        fs::copy_file(built, scratch / "program/libfffs.so", fs::copy_options::overwrite_existing);
    }
    std::string folder() { return scratch / "program"; }
};

TEST_F(TPartitionTest, CallsTheEntryPointsWithTheDriveLetter) {
    Library(DEVPREP_TEST_FFFS);
    struct Case {
        char letter;
        bool store;
        int32_t size;
    } cases[] = {{'E', true, 1000 + 'E'}, {'F', false, 1000 + 'F'}, {'0', false, -1}};
    for (const auto& c : cases) {
        TPartition_cdll partition(folder());
        partition.LogicalDriver = c.letter;
        EXPECT_EQ(partition.checkStore(), c.store) << c.letter;
        EXPECT_EQ(partition.getSizePhysicalDrive(), c.size) << c.letter;
    }
}

// Without the library nothing is loaded, so no assertion arises. With the partial build checkStore
// still works, and only the missing entry reports an assertion, which names it.
TEST_F(TPartitionTest, WithoutTheLibraryOrAnEntryPointItGivesFalseAndMinusOne) {
    TPartition_cdll missing(folder());
    missing.LogicalDriver = 'E';
    EXPECT_FALSE(missing.checkStore());
    EXPECT_EQ(missing.getSizePhysicalDrive(), -1);

    Library(DEVPREP_TEST_FFFS_PARTIAL);
    TPartition_cdll partial(folder());
    partial.LogicalDriver = 'E';
    std::vector<std::string> assertions;
    partial.OnAssertion = [&](const std::string& text) { assertions.push_back(text); };
    EXPECT_TRUE(partial.checkStore());
    EXPECT_EQ(partial.getSizePhysicalDrive(), -1);
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_NE(assertions[0].find("getSizePhysicalDrive"), std::string::npos);
}

TEST_F(TPartitionTest, TheTestAreaShowsWhatTheLibraryAnswers) {
    const std::string stick = Stick("stick", "CORVANE", "sdz1");
    // A: comes first in the table, so E: is entry 1; both drives share the stick.
    Drives("A: removable " + stick + " /dev/sdz1\nE: removable " + stick + " /dev/sdz1\n");
    struct Case {
        const char* name;
        const char* library;
        std::vector<std::string> texts;
    } cases[] = {
        {"library", DEVPREP_TEST_FFFS, {"Si", "tam 1070", "DISCO EXTRAIBLE."}},
        {"no library", nullptr, {"no", "tam -1", "DISCO EXTRAIBLE."}},
        {"no size entry",
         DEVPREP_TEST_FFFS_PARTIAL,
         {"Si", "Assertion failed: getSizePhysicalDrive not found in libfffs.so (TPartition_cdll)",
          "tam -1", "DISCO EXTRAIBLE."}},
    };
    // Each case starts with no library in the program folder. The test area shows one message per
    // click, and a missing entry adds the assertion text just before the size.
    for (const auto& c : cases) {
        fs::remove(scratch / "program/libfffs.so");
        if (c.library)
            Library(c.library);
        const size_t before = backend.Messages().size();
        TForm1 form(DevprepResources(), Setup());
        backend.On(IDD_FORM1)
            .Select(IDC_LUNIDADES, 1) // E:
            .Click(IDC_TEST_CHECKSTORE)
            .Click(IDC_TEST_SIZE)
            .Click(IDC_TEST_DRIVETYPE)
            .Click(IDC_BSALIR);
        form.DoModal();
        std::vector<std::string> texts = MessageTexts();
        // Messages from earlier cases stay in the backend and are dropped here.
        texts.erase(texts.begin(), texts.begin() + static_cast<long>(before));
        EXPECT_EQ(texts, c.texts) << c.name;
    }
}

// The Unknown and NoRootDir texts are in English and the others in Spanish; a value outside the
// listed types gives an empty text.
TEST(DriveTypeText, NamesEveryType) {
    using platform::DriveType;
    struct Case {
        DriveType type;
        const char* text;
    } cases[] = {
        {DriveType::Unknown, "The drive type cannot be determined."},
        {DriveType::NoRootDir, "The root directory does not exist."},
        {DriveType::Removable, "DISCO EXTRAIBLE."},
        {DriveType::Fixed, "DISCO FIJO."},
        {DriveType::Remote, "DISCO REMOTO."},
        {DriveType::CdRom, "CD-ROM."},
        {DriveType::RamDisk, "DISCO RAM."},
        {static_cast<DriveType>(9), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DriveTypeText(c.type), c.text) << static_cast<int>(c.type);
}

} // namespace
} // namespace devprep::test
