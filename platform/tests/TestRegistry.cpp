#include "platform/Registry.h"

#include "platform/RegistryFile.h"
#include "platform/RegistryProxyDefaults.h"

#include "ScopedEnvironment.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

// A registry of its own for each test, with no proxy from the machine.
struct PrivateRegistry {
    ScratchFolder folder;
    ScopedEnvironment env;
    PrivateRegistry() {
        env.Set("KELVORA_REGISTRY_DIR", folder / "reg");
        for (const char* name : {"http_proxy", "HTTP_PROXY", "ftp_proxy", "FTP_PROXY"})
            env.Set(name, std::nullopt);
    }
};

const char* kRenewkit = "Software\\Kelvora\\renewkit";

} // namespace

TEST(Registry, ValuesSurviveAReopen) {
    PrivateRegistry registry;
    {
        auto key = RegistryKey::Create(kRenewkit);
        ASSERT_TRUE(key.ok()) << key.error().context;
        ASSERT_TRUE(key->WriteString("LocalDirectory", "/home/ana/updates/").ok());
        ASSERT_TRUE(key->WriteDword("Port", 2121).ok());
        ASSERT_TRUE(key->WriteDword("Max", 0xFFFFFFFFu).ok());
        ASSERT_TRUE(key->WriteBinary("Blob", {0x00, 0x7f, 0xff}).ok());
        ASSERT_TRUE(key->WriteString("Odd name=[x]%", "line1\nline2\r\n=%[]\x01").ok());
        ASSERT_TRUE(key->WriteString("", "default value").ok());
    }
    auto key = RegistryKey::Open("\\SOFTWARE\\kelvora\\\\RenewKit\\");
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(key->path(), "SOFTWARE\\kelvora\\RenewKit");
    EXPECT_EQ(*key->ReadString("localdirectory"), "/home/ana/updates/");
    EXPECT_EQ(*key->ReadDword("PORT"), 2121u);
    EXPECT_EQ(*key->ReadDword("Max"), 0xFFFFFFFFu);
    EXPECT_EQ(*key->ReadBinary("Blob"), (RegistryBytes{0x00, 0x7f, 0xff}));
    EXPECT_EQ(*key->ReadString("odd NAME=[x]%"), "line1\nline2\r\n=%[]\x01");
    EXPECT_EQ(*key->ReadString(""), "default value");
    EXPECT_EQ(ScratchFolder::Mode(registry.folder / "reg/user.reg"), 0600u);
    EXPECT_EQ(ScratchFolder::Mode(registry.folder / "reg"), 0700u);
}

TEST(Registry, ValuesWrittenByAnotherProcessAreSeen) {
    PrivateRegistry registry;
    auto key = RegistryKey::Create(kRenewkit);
    ASSERT_TRUE(key.ok());
    ASSERT_TRUE(key->WriteString("Host", "old").ok());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto own = RegistryKey::Open(kRenewkit);
        const bool ok = own.ok() && own->WriteString("Host", "updates.example").ok() &&
                        own->WriteDword("Protocol", 2).ok();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(*key->ReadString("Host"), "updates.example");
    EXPECT_EQ(*key->ReadDword("Protocol"), 2u);
}

TEST(Registry, ConcurrentWritersLoseNothing) {
    PrivateRegistry registry;
    ASSERT_TRUE(RegistryKey::Create(kRenewkit).ok());
    constexpr int kEach = 15;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    auto key = RegistryKey::Open(kRenewkit);
    bool ok = key.ok();
    for (int i = 0; ok && i < kEach; ++i)
        ok = key->WriteDword((child == 0 ? "child" : "parent") + std::to_string(i),
                             static_cast<std::uint32_t>(i))
                 .ok();
    if (child == 0)
        ::_exit(ok ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int i = 0; i < kEach; ++i) {
        for (const char* who : {"child", "parent"}) {
            const auto value = key->ReadDword(who + std::to_string(i));
            EXPECT_TRUE(value.ok() && *value == static_cast<std::uint32_t>(i)) << who << i;
        }
    }
}

TEST(Registry, MissingKeysValuesAndWrongTypes) {
    PrivateRegistry registry;
    auto key = RegistryKey::Create(kRenewkit);
    ASSERT_TRUE(key.ok());
    ASSERT_TRUE(key->WriteString("Text", "1").ok());
    ASSERT_TRUE(key->WriteDword("Number", 1).ok());
    EXPECT_EQ(key->ReadDword("Text").error().code, ENOMSG);
    EXPECT_EQ(key->ReadString("Number").error().code, ENOMSG);
    EXPECT_EQ(key->ReadBinary("Text").error().code, ENOMSG);
    EXPECT_EQ(key->ReadString("Missing").error().code, ENOENT);

    struct Case {
        const char* path;
        int code; // 0: opens
    };
    const Case opens[] = {
        {"Software\\Kelvora\\other", ENOENT},
        {"Software\\Kelvora\\renewkit\\deeper", ENOENT},
        {"Software\\Kelv", ENOENT},
        {"Software", 0}, // keys above a stored key exist
        {"software\\KELVORA", 0},
        {"", 0},
    };
    for (const auto& c : opens) {
        const auto opened = RegistryKey::Open(c.path);
        EXPECT_EQ(opened.ok() ? 0 : opened.error().code, c.code) << c.path;
    }
}

TEST(Registry, SubKeysAndDeletion) {
    PrivateRegistry registry;
    for (const char* path :
         {"Software\\Kelvora\\renewkit\\corvane", "Software\\Kelvora\\renewkit\\Bravo",
          "Software\\Kelvora\\renewkit\\alpha\\deep", "Software\\Kelvora\\RENEWKIT\\Corvane",
          "Software\\Other"})
        ASSERT_TRUE(RegistryKey::Create(path).ok()) << path;
    auto key = RegistryKey::Open(kRenewkit);
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(*key->SubKeyNames(), (std::vector<std::string>{"alpha", "Bravo", "corvane"}));
    EXPECT_EQ(*RegistryKey::Open("")->SubKeyNames(), (std::vector<std::string>{"Software"}));
    EXPECT_TRUE(RegistryKey::Open("Software\\Other")->SubKeyNames()->empty());

    ASSERT_TRUE(key->WriteString("Keep", "k").ok());
    ASSERT_TRUE(key->WriteString("Drop", "d").ok());
    ASSERT_TRUE(key->DeleteValue("DROP").ok());
    EXPECT_EQ(key->ReadString("Drop").error().code, ENOENT);
    EXPECT_EQ(*key->ReadString("Keep"), "k");
    EXPECT_EQ(key->DeleteValue("Drop").error().code, ENOENT);

    // Deleting from a key that is not stored makes no key.
    auto above = RegistryKey::Open("Software\\Kelvora");
    ASSERT_TRUE(above.ok());
    EXPECT_EQ(above->DeleteValue("x").error().code, ENOENT);
    EXPECT_EQ(*RegistryKey::Open("Software")->SubKeyNames(),
              (std::vector<std::string>{"Kelvora", "Other"}));
}

TEST(Registry, FileFormatIsDocumentedText) {
    const std::string text = "# comment\n"
                             "[Software\\A]\n"
                             "sz:Name=va%3dl%0a\n"
                             "dword:N=4294967295\n"
                             "binary:B=00ff\n"
                             "dword:TooBig=4294967296\n"
                             "binary:Odd=0\n"
                             "sz:Bad=%zz\n"
                             "junk line\n"
                             "[\\Software\\\\B\\]\r\n"
                             "sz:X=1\r\n";
    auto file = RegistryFile::Parse(text);
    const auto* a = file.Find("software\\a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->values.size(), 3u) << "bad lines must be dropped";
    EXPECT_EQ(std::get<std::string>(*RegistryFile::FindValue(*a, "name")), "va=l\n");
    EXPECT_EQ(std::get<std::uint32_t>(*RegistryFile::FindValue(*a, "N")), 0xFFFFFFFFu);
    EXPECT_EQ(std::get<RegistryBytes>(*RegistryFile::FindValue(*a, "B")), (RegistryBytes{0, 255}));
    const auto* b = file.Find("Software\\B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::get<std::string>(*RegistryFile::FindValue(*b, "X")), "1");

    // What Format writes, Parse reads back unchanged.
    EXPECT_EQ(RegistryFile::Parse(file.Format()).Format(), file.Format());
    EXPECT_NE(
        file.Format().find("[Software\\A]\nsz:Name=va%3dl%0a\ndword:N=4294967295\nbinary:B=00ff\n"),
        std::string::npos);
}

TEST(Registry, StoreFolderFollowsTheEnvironment) {
    ScopedEnvironment env("KELVORA_REGISTRY_DIR", std::nullopt);
    env.Set("HOME", "/home/ana");
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(*RegistryFolder(), "/home/ana/.config/kelvora");
    env.Set("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(*RegistryFolder(), "/cfg/kelvora");
    env.Set("KELVORA_REGISTRY_DIR", "/tests/reg");
    EXPECT_EQ(*RegistryFolder(), "/tests/reg");
}

TEST(Registry, ProxyHostPortFromUrls) {
    struct Case {
        const char* url;
        const char* hostPort;
    };
    const Case cases[] = {
        {"http://proxy.example:3128/", "proxy.example:3128"},
        {"http://user:s3cret@proxy:8080", "proxy:8080"},
        {"proxy:8080", "proxy:8080"},
        {"  socks5://p:1080  ", "p:1080"},
        {"http://proxy", "proxy"},
        {"http://:8080/", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProxyHostPort(c.url), c.hostPort) << c.url;
}

TEST(Registry, InternetSettingsFallBackToTheEnvironment) {
    struct Case {
        const char* name;
        const char* http;
        const char* ftp;
        std::optional<std::uint32_t> enable;
        std::optional<std::string> server;
    };
    const Case cases[] = {
        {"both", "http://proxy:8080/", "ftp://fproxy:2121", 1u, "http=proxy:8080;ftp=fproxy:2121"},
        {"http only", "proxy:8080", nullptr, 1u, "http=proxy:8080"},
        {"ftp only", nullptr, "fproxy:2121", 1u, "ftp=fproxy:2121"},
        {"login dropped", "http://ana:pw@proxy:3128", nullptr, 1u, "http=proxy:3128"},
        {"empty variables", "", "", std::nullopt, std::nullopt},
        {"none", nullptr, nullptr, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        PrivateRegistry registry;
        if (c.http)
            registry.env.Set("http_proxy", c.http);
        if (c.ftp)
            registry.env.Set("ftp_proxy", c.ftp);
        auto key = RegistryKey::Open(
            "\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\");
        ASSERT_TRUE(key.ok()) << c.name << ": the key always opens";
        const auto enable = key->ReadDword("ProxyEnable");
        const auto server = key->ReadString("ProxyServer");
        EXPECT_EQ(enable.ok() ? std::optional<std::uint32_t>(*enable) : std::nullopt, c.enable)
            << c.name;
        EXPECT_EQ(server.ok() ? std::optional<std::string>(*server) : std::nullopt, c.server)
            << c.name;
        if (!c.enable) {
            EXPECT_EQ(enable.error().code, ENOENT) << c.name;
        }
    }
}

TEST(Registry, StoredInternetSettingsWinOverTheEnvironment) {
    PrivateRegistry registry;
    registry.env.Set("http_proxy", "http://envproxy:1");
    registry.env.Set("HTTP_PROXY", "http://ignored:2");
    auto key = RegistryKey::Create(std::string(kInternetSettingsKey));
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(*key->ReadString("ProxyServer"), "http=envproxy:1");
    ASSERT_TRUE(key->WriteDword("ProxyEnable", 0).ok());
    EXPECT_EQ(*key->ReadDword("ProxyEnable"), 0u);
    ASSERT_TRUE(key->WriteString("ProxyServer", "stored:9").ok());
    EXPECT_EQ(*key->ReadString("proxyserver"), "stored:9");

    // Upper-case names serve when the lower-case ones are missing.
    registry.env.Set("http_proxy", std::nullopt);
    registry.env.Set("FTP_PROXY", "upper:21");
    auto other = RegistryKey::Open(kInternetSettingsKey);
    ASSERT_TRUE(key->DeleteValue("ProxyServer").ok());
    EXPECT_EQ(*other->ReadString("ProxyServer"), "http=ignored:2;ftp=upper:21");
}
