// libdunzip.so loaded by path, as renewkit loads it.
#include "renewkit/dunzip/Dunzip.h"
#include "renewkit/tests/helpers/TestServers.h"

#include "platform/Module.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace renewkit::test {
namespace {

// A ZIP file with exactly these member names (Python's zipfile keeps names
// as given, unlike the zip tool).
void MakeZip(const std::string& path, const std::vector<std::string>& names) {
    // Each name given after the path becomes one member whose content is "data of " plus the name;
    // the assertions later read back that exact text.
    std::string script = "import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                         "    for n in sys.argv[2:]: z.writestr(n, 'data of ' + n)\n";
    std::vector<std::string> arguments = {"/usr/bin/python3", "-c", script, path};
    arguments.insert(arguments.end(), names.begin(), names.end());
    // A failed ASSERT in this void helper only leaves the helper; the calling test carries on and
    // fails at its own checks.
    ASSERT_EQ(RunTool(arguments), 0);
}

TEST(Dunzip, MembersStayInsideTheDestination) {
    auto library = platform::Module::Load(std::string(RENEWKIT_LIBRARY_FOLDER) + "/libdunzip.so");
    ASSERT_TRUE(library.ok()) << library.error().context;
    auto dunzip = library->Find<DunzipFunction>("dunzip");
    ASSERT_TRUE(dunzip.ok());

    // "plain" holds a nested path and a "./" prefix that must both extract. Each other case
    // carries one way out of the destination: a leading parent step, a parent step after a folder,
    // an absolute path, a backslash form and a drive prefix.
    struct Case {
        const char* name;
        std::vector<std::string> members;
        int32_t expected;
    } cases[] = {
        {"plain", {"update.scr", "sub/dir/file.txt", "./dot.txt"}, DUNZIP_OK},
        {"parent", {"ok.txt", "../escaped.txt"}, DUNZIP_E_UNSAFE},
        {"parent inside", {"a/../../escaped.txt"}, DUNZIP_E_UNSAFE},
        {"absolute", {"/tmp/escaped.txt"}, DUNZIP_E_UNSAFE},
        {"backslashes", {"..\\escaped.txt"}, DUNZIP_E_UNSAFE},
        {"drive", {"C:escaped.txt"}, DUNZIP_E_UNSAFE},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh folder, so files left by an earlier case are never counted.
        ScratchFolder scratch;
        std::string zip = scratch / "update.zip";
        MakeZip(zip, c.members);
        fs::create_directories(scratch / "v");
        // A link planted in the destination is replaced, never written through.
        fs::create_symlink(scratch / "outside.txt", scratch / "v/update.scr");
        // Zero-initialised, so useDescriptor and maxTotalSize are 0: the archive is opened by name
        // under the default size cap.
        DunzipCommand command{};
        command.size = sizeof command;
        command.action = DUNZIP_EXTRACT;
        command.zipFile = zip.c_str();
        // The mask is given inside quotes, which the header says are dropped.
        command.filePattern = "\"*.*\"";
        std::string destination = scratch / "v";
        command.destination = destination.c_str();
        command.overwrite = command.quiet = command.recurse = 1;
        EXPECT_EQ((*dunzip)(&command), c.expected) << c.name << ": " << command.errorText;
        // Checked for every case, success included: no member lands beside v, and outside.txt, the
        // planted link's target, is never created through the link.
        EXPECT_FALSE(fs::exists(scratch / "escaped.txt")) << c.name;
        EXPECT_FALSE(fs::exists(scratch / "outside.txt")) << c.name;
        // On success the nested folders were made because recurse is on, and the planted link was
        // replaced by a regular file.
        if (c.expected == DUNZIP_OK) {
            EXPECT_EQ(ReadFile(scratch / "v/sub/dir/file.txt"), "data of sub/dir/file.txt")
                << c.name;
            EXPECT_EQ(ReadFile(scratch / "v/update.scr"), "data of update.scr") << c.name;
            EXPECT_FALSE(fs::is_symlink(scratch / "v/update.scr")) << c.name;
        } else {
            // On refusal the link is untouched and ok.txt, the safe member of the "parent" case,
            // was not written, which shows that every name is checked before anything is written.
            EXPECT_TRUE(fs::is_symlink(scratch / "v/update.scr"))
                << c.name << ": nothing was written";
            EXPECT_FALSE(fs::exists(scratch / "v/ok.txt")) << c.name;
        }
    }

    // 12 is not sizeof(DunzipCommand), so dunzip returns before reading any other field.
    DunzipCommand wrongSize{};
    wrongSize.size = 12;
    EXPECT_EQ((*dunzip)(&wrongSize), DUNZIP_E_ARGUMENT);
    ScratchFolder scratch;
    // The file begins with "PK" but is no ZIP; filePattern is left null here, which Extract turns
    // into "*.*".
    WriteFile(scratch / "bad.zip", "PK not really");
    DunzipCommand damaged{};
    damaged.size = sizeof damaged;
    damaged.action = DUNZIP_EXTRACT;
    std::string bad = scratch / "bad.zip";
    damaged.zipFile = bad.c_str();
    damaged.destination = scratch.path().c_str();
    EXPECT_EQ((*dunzip)(&damaged), DUNZIP_E_OPEN) << damaged.errorText;
}

// The static keeps the library loaded once for all the tests. A failed load or lookup yields null,
// which every test asserts against before calling.
DunzipFunction LoadDunzip() {
    static auto library =
        platform::Module::Load(std::string(RENEWKIT_LIBRARY_FOLDER) + "/libdunzip.so");
    if (!library.ok())
        return nullptr;
    auto entry = library->Find<DunzipFunction>("dunzip");
    return entry.ok() ? *entry : nullptr;
}

// A ZIP file of (name, bytes) members, deflated; with damageLast the last
// member's compressed bytes are spoilt, so reading it fails its CRC check.
void MakeZipOf(const std::string& path,
               const std::vector<std::pair<std::string, std::string>>& members, bool damageLast) {
    // argv[2] is the damage flag and argv[3:] holds alternating name and content pairs. With
    // damage set, the script finds the last member's data after its 30-byte local header plus name
    // and extra field, and XORs every byte except the first two and the last two.
    std::string script =
        "import sys, zipfile\n"
        "a = sys.argv[3:]\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    for i in range(0, len(a), 2): z.writestr(a[i], a[i + 1])\n"
        "if sys.argv[2] == '1':\n"
        "    z = zipfile.ZipFile(sys.argv[1]); info = z.infolist()[-1]; z.close()\n"
        "    data = bytearray(open(sys.argv[1], 'rb').read())\n"
        "    start = info.header_offset + 30 + len(info.filename.encode()) + len(info.extra)\n"
        "    for k in range(start + 2, start + info.compress_size - 2): data[k] ^= 0x5a\n"
        "    open(sys.argv[1], 'wb').write(bytes(data))\n";
    // The flag goes first so that it lands in argv[2], as the script expects.
    std::vector<std::string> arguments = {"/usr/bin/python3", "-c", script, path,
                                          damageLast ? "1" : "0"};
    for (const auto& [name, bytes] : members) {
        arguments.push_back(name);
        arguments.push_back(bytes);
    }
    ASSERT_EQ(RunTool(arguments), 0);
}

// A maxTotal of 0 leaves the cap at DUNZIP_DEFAULT_MAX_TOTAL; the reason is copied out only when
// errorText is given.
int32_t Extract(const std::string& zip, const std::string& destination, uint64_t maxTotal = 0,
                std::string* errorText = nullptr) {
    DunzipCommand command{};
    command.size = sizeof command;
    command.action = DUNZIP_EXTRACT;
    command.zipFile = zip.c_str();
    command.filePattern = "\"*.*\"";
    command.destination = destination.c_str();
    command.overwrite = command.quiet = command.recurse = 1;
    command.maxTotalSize = maxTotal;
    int32_t code = LoadDunzip()(&command);
    if (errorText)
        *errorText = command.errorText;
    return code;
}

// Counts only direct entries; subfolders are not walked.
size_t EntriesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++count;
    return count;
}

TEST(Dunzip, ADamagedMemberLeavesTheFileItWouldReplace) {
    ASSERT_NE(LoadDunzip(), nullptr);
    ScratchFolder scratch;
    const std::string zip = scratch / "update.zip";
    // first.txt is intact; app.bin is the last member, so it is the one damaged, and an older
    // app.bin already sits where it would go.
    MakeZipOf(zip, {{"first.txt", "first"}, {"app.bin", std::string(50000, 'n') + "tail"}}, true);
    fs::create_directories(scratch / "v");
    WriteFile(scratch / "v/app.bin", "the good old file");
    std::string why;
    // The spoilt deflate data fails its CRC check, which gives DUNZIP_E_READ.
    EXPECT_EQ(Extract(zip, scratch / "v", 0, &why), DUNZIP_E_READ) << why;
    EXPECT_EQ(ReadFile(scratch / "v/app.bin"), "the good old file");
    // Two entries means the new first.txt and the old app.bin; a temporary file left behind would
    // make three.
    EXPECT_EQ(EntriesIn(scratch / "v"), 2u) << "first.txt and app.bin, no half-written file";
}

TEST(Dunzip, HardLinksAreReplacedNotWrittenThrough) {
    ASSERT_NE(LoadDunzip(), nullptr);
    ScratchFolder scratch;
    const std::string zip = scratch / "update.zip";
    MakeZipOf(zip, {{"linked.txt", "from the archive"}}, false);
    WriteFile(scratch / "outside.txt", "someone else's");
    fs::create_directories(scratch / "v");
    // The hard link shares its file with outside.txt, so writing into v/linked.txt in place would
    // change outside.txt too.
    fs::create_hard_link(scratch / "outside.txt", scratch / "v/linked.txt");
    EXPECT_EQ(Extract(zip, scratch / "v"), DUNZIP_OK);
    EXPECT_EQ(ReadFile(scratch / "outside.txt"), "someone else's");
    // v/linked.txt now names a separate file holding the archive's content.
    EXPECT_EQ(ReadFile(scratch / "v/linked.txt"), "from the archive");
}

TEST(Dunzip, TheUnpackedSizeIsCapped) {
    ASSERT_NE(LoadDunzip(), nullptr);
    // The two members unpack to 200000 bytes: 300000 is above that, 150000 below it, and 0 selects
    // the 8 GiB default.
    struct Case {
        const char* name;
        uint64_t limit;
        int32_t expected;
    } cases[] = {
        {"under the cap", 300000, DUNZIP_OK},
        {"over the cap", 150000, DUNZIP_E_SIZE},
        {"default cap", 0, DUNZIP_OK},
    };
    ScratchFolder scratch;
    const std::string zip = scratch / "bomb.zip";
    // 200 kB of one letter squeeze into a few hundred bytes.
    MakeZipOf(zip, {{"a.bin", std::string(100000, 'z')}, {"b.bin", std::string(100000, 'z')}},
              false);
    // The archive is under 2000 bytes, so the refusal tested is about the unpacked size, not the
    // archive's size.
    ASSERT_LT(fs::file_size(zip), 2000u);
    for (const auto& c : cases) {
        // Each limit gets its own folder, for example out-150000, so the cases cannot see each
        // other's files.
        const std::string out = scratch / (std::string("out-") + std::to_string(c.limit));
        fs::create_directories(out);
        std::string why;
        EXPECT_EQ(Extract(zip, out, c.limit, &why), c.expected) << c.name << ": " << why;
        if (c.expected == DUNZIP_E_SIZE) {
            // a.bin alone (100000 bytes) fits under 150000, yet the folder must stay empty.
            EXPECT_EQ(EntriesIn(out), 0u) << c.name << ": refused before writing";
        }
    }
}

TEST(Dunzip, ReadsTheArchiveFromTheDescriptorItIsGiven) {
    ASSERT_NE(LoadDunzip(), nullptr);
    ScratchFolder scratch;
    const std::string zip = scratch / "update.zip";
    MakeZipOf(zip, {{"checked.txt", "what was checked"}}, false);
    // The file is opened before the swap, so its descriptor keeps referring to the first archive.
    std::FILE* file = std::fopen(zip.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // Moving one byte in means dunzip must seek back to the start itself.
    std::fgetc(file); // the caller's position does not matter
    // The name now holds another archive: the descriptor's file is unpacked.
    MakeZipOf(scratch / "other.zip", {{"swapped.txt", "swapped in"}}, false);
    // The rename replaces only the name; the open descriptor still reads the first file.
    fs::rename(scratch / "other.zip", zip);
    DunzipCommand command{};
    command.size = sizeof command;
    command.action = DUNZIP_EXTRACT;
    command.useDescriptor = 1;
    // zipFile stays null, so the archive can only come from the descriptor.
    command.zipDescriptor = fileno(file);
    std::string destination = scratch / "v";
    fs::create_directories(destination);
    command.destination = destination.c_str();
    command.overwrite = command.recurse = 1;
    EXPECT_EQ(LoadDunzip()(&command), DUNZIP_OK) << command.errorText;
    EXPECT_EQ(ReadFile(scratch / "v/checked.txt"), "what was checked");
    EXPECT_FALSE(fs::exists(scratch / "v/swapped.txt"));
    // fclose succeeds only if dunzip did not close the descriptor.
    EXPECT_EQ(std::fclose(file), 0) << "the caller's descriptor stays open";
}

} // namespace
} // namespace renewkit::test
