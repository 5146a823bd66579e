/*
 * Checks the proxy record file: four zero-padded text fields (host, port, user, password) followed
 * by one flag byte, written owner-only and read back. Reading copes with a missing, empty, short
 * or long file and with a field that has no terminator. ConfigRecordPath builds the record's path
 * under a home's jre folder and, with no home, shows message 266 once.
 */
#include "app/configuration/ConfigRecordFile.h"
#include "app/language/LanguageModules.h"
#include "app/settings/IniFile.h"
#include "app/settings/ProxyRecord.h"
#include "app/tests/AppTestSupport.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using apptest::ReadFile;
using apptest::TempFolder;
using apptest::WriteFile;

namespace {

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // Only the permission bits are kept, so the result compares directly with 0600.
    return info.st_mode & 0777;
}

std::string Field(const std::string& text) {
    // Pads text with zeros to one field's width; the tests pass only texts shorter than a field.
    std::string field(kProxyFieldSize, '\0');
    field.replace(0, text.size(), text);
    return field;
}

} // namespace

TEST(ProxyRecord, WritesTheFixedLayoutAndReadsItBack) {
    TempFolder home;
    const std::string path = home / "jre/proxy.cfg";
    std::filesystem::create_directories(home / "jre");
    ProxyRecord record{"proxy.example", "8080", "user", "s3cret", true};
    ASSERT_TRUE(WriteProxyRecordFile(path, record).ok());

    const std::string bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), kProxyRecordSize);
    EXPECT_EQ(bytes,
              Field("proxy.example") + Field("8080") + Field("user") + Field("s3cret") + "\x01");
    EXPECT_EQ(ModeOf(path), 0600u) << "the file holds a password";
    EXPECT_EQ(ReadProxyRecordFile(path), record);
}

TEST(ProxyRecord, AnExistingSharedFileBecomesOwnerOnly) {
    TempFolder home;
    const std::string path = home / "proxy.cfg";
    WriteFile(path, std::string(kProxyRecordSize, '\0'));
    // The file starts readable by all, so the test shows that a write narrows an existing file's
    // mode, not only a new file's.
    chmod(path.c_str(), 0644);
    ASSERT_TRUE(WriteProxyRecordFile(path, ProxyRecord{"h", "1", "", "", false}).ok());
    EXPECT_EQ(ModeOf(path), 0600u);
}

TEST(ProxyRecord, ReadsWhatTheFileHolds) {
    TempFolder home;
    const std::string full = Field("host") + Field("3128") + Field("u") + Field("p") + "\x01";
    struct Case {
        const char* name;
        std::optional<std::string> file; // none: no file at all
        ProxyRecord expected;
    } cases[] = {
        {"missing file", std::nullopt, ProxyRecord{}},
        {"empty file", std::string(), ProxyRecord{}},
        {"exactly 201 bytes, empty host", std::string(kProxyRecordSize, '\0'), ProxyRecord{}},
        {"whole record", full, ProxyRecord{"host", "3128", "u", "p", true}},
        {"longer file: the first 201 bytes", full + "trailing",
         ProxyRecord{"host", "3128", "u", "p", true}},
        {"shorter than 201 bytes: the bytes read", full.substr(0, 53),
         ProxyRecord{"host", "312", "", "", false}},
        {"field without terminator ends at its 50th byte", std::string(60, 'x'),
         ProxyRecord{std::string(50, 'x'), std::string(10, 'x'), "", "", false}},
    };
    // With 50-byte fields, 53 bytes hold the whole host field and the first 3 bytes of "3128", so
    // the port reads "312"; 60 'x' fill the host field with no terminator and spill 10 into the
    // port.
    for (const Case& c : cases) {
        const std::string path = home / "proxy.cfg";
        // Removing first makes the missing-file row real and keeps each row from seeing the file
        // of the row before.
        std::filesystem::remove(path);
        if (c.file)
            WriteFile(path, *c.file);
        EXPECT_EQ(ReadProxyRecordFile(path), c.expected) << c.name;
    }
}

TEST(ProxyRecord, TextsAreCutTo49Characters) {
    ProxyRecord record{std::string(80, 'h'), "1", "", std::string(49, 'p'), false};
    const auto bytes = record.ToBytes();
    const ProxyRecord back = ProxyRecord::FromBytes(std::string_view(bytes.data(), bytes.size()));
    // 80 'h' keep 49, leaving byte 49, the host field's last, for the terminating zero; a 49-byte
    // password fits unchanged.
    EXPECT_EQ(back.host, std::string(49, 'h'));
    EXPECT_EQ(back.password, std::string(49, 'p'));
    EXPECT_EQ(bytes[49], '\0');
}

TEST(ProxyRecord, WithoutAHomeMessage266IsShownAndTheRootPathUsed) {
    ui::HeadlessBackend backend;
    ui::ScopedBackend installed(backend);
    // With no modules loaded, the message comes in the built-in language.
    ReleaseLanguageModules();
    EXPECT_EQ(ConfigRecordPath("", "proxy.cfg"), "/jre/proxy.cfg");
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_EQ(backend.Messages()[0].request.text, "No se encuentra el archivo de configuracion");

    EXPECT_EQ(ConfigRecordPath("/opt/corvane", "proxy.cfg"), "/opt/corvane/jre/proxy.cfg");
    EXPECT_EQ(backend.Messages().size(), 1u) << "no message when there is a home";
}
