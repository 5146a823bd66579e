// The exports against real FTP and HTTP servers on loopback.
#include "renewkit/tests/helpers/UpdateWorld.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>

namespace fs = std::filesystem;

namespace renewkit::test {
namespace {

// Protocol codes passed to both Serve and UpdateWorld::Init. Serve starts an FTP server only for
// kFtp and an HTTP server for any other value.
constexpr uint32_t kFtp = 1;
constexpr uint32_t kHttp = 2;

// Holds the running server alive for the test's scope; resetting server closes its port. server is
// null when the start failed, and settings are then left empty.
struct Source {
    uint32_t protocol;
    std::unique_ptr<TestServer> server;
    std::map<std::string, std::string> settings;
};

// A server for the world's source, and the settings that reach it.
Source Serve(UpdateWorld& world, uint32_t protocol, const std::string& scratch, bool login = true) {
    Source source{protocol, nullptr, {}};
    // With login false, the server gets "-" in place of the user name, and the HTTP settings below
    // turn UseAuthentication off to match.
    source.server =
        TestServer::Start(protocol == kFtp ? ServerKind::Ftp : ServerKind::Http, world.source,
                          login ? "updater" : "-", world.password, scratch);
    if (!source.server)
        return source;
    // The port is known only once the server runs, so the settings are built after the start
    // succeeds.
    std::string port = std::to_string(source.server->port());
    if (protocol == kFtp) {
        // FTP gets no UseAuthentication setting, so login changes only the server side for FTP.
        source.settings = {{"Host", "127.0.0.1"}, {"Port", port}, {"User", "updater"}};
    } else {
        // The port rides on the host name: HTTP has no port setting.
        source.settings = {{"Host", "127.0.0.1:" + port},
                           {"User", "updater"},
                           {"UseAuthentication", login ? "True" : "False"}};
    }
    return source;
}

// "Missing" has no folder or version list on the source. HTTP reports it as one error and Download
// returns 0, yet A 1.0.2 is still stored. FTP treats it as nothing to fetch and returns 1.
TEST(RenewKitTransfer, DownloadAndInstallOverFtpAndHttp) {
    for (uint32_t protocol : {kFtp, kHttp}) {
        SCOPED_TRACE(protocol == kFtp ? "FTP" : "HTTP");
        UpdateWorld world;
        world.AddVersion("A", "1.0.1");
        world.AddVersion(
            "A", "1.0.2",
            {{{"payload.txt", "A two\n"}, {"bin/tool.dat", std::string(70000, 'x')}}, "", true});
        // Both versions are listed with CRLF line ends. Only 1.0.2 is newer than the configured
        // 1.0.1, so only it is fetched.
        world.WriteCurrentVersion("A", "1.0.1\r\n1.0.2\r\n");
        ScratchFolder serverScratch;
        Source source = Serve(world, protocol, serverScratch.path());
        ASSERT_TRUE(source.server);
        world.WriteConfig({{"A", "1.0.1"}, {"Missing"}}, source.settings);
        world.Init(protocol);
        EXPECT_EQ(world.Host().CheckDownload(), 1);
        ASSERT_EQ(world.Host().Download(), protocol == kFtp ? 1 : 0)
            << testing::PrintToString(world.Errors());
        EXPECT_EQ(ReadFile(world.local + "/A/1.0.2/bin/tool.dat"), std::string(70000, 'x'));
        EXPECT_FALSE(fs::exists(world.local + "/A/1.0.1")) << "only versions newer than DownVer";
        if (protocol == kHttp) {
            // "Missing" has no currentversion resource: a listing error.
            ASSERT_EQ(world.Errors().size(), 1u);
            EXPECT_NE(world.Errors()[0].find("404"), std::string::npos) << world.Errors()[0];
        } else {
            EXPECT_TRUE(world.Errors().empty()) << "a missing FTP folder is no error";
        }

        // The archive's progress: begin with its size, progress, end.
        uint64_t size = fs::file_size(world.source + "/A/1.0.2/update.zip");
        // The filter keeps any message whose code lies between BEGIN and END, so it counts on the
        // progress code lying in that range.
        std::vector<Seen> download;
        for (const auto& s : world.seen)
            if (s.message >= UPD_DOWNLOAD_BEGIN && s.message <= UPD_DOWNLOAD_END)
                download.push_back(s);
        ASSERT_GE(download.size(), 3u);
        EXPECT_EQ(download.front().message, UPD_DOWNLOAD_BEGIN);
        // The total in BEGIN is the archive's size on the source, not the size of the unpacked
        // files.
        EXPECT_EQ(download.front().record.maximum, size);
        EXPECT_EQ(download.back().message, UPD_DOWNLOAD_END);
        EXPECT_EQ(download.back().record.position, size);
        EXPECT_EQ(std::string(download.back().record.version), "1.0.2");
        // Exactly one BEGIN means the archive transfer was not restarted.
        EXPECT_EQ(std::count_if(download.begin(), download.end(),
                                [](const Seen& s) { return s.message == UPD_DOWNLOAD_BEGIN; }),
                  1);
        // Positions must never go back across the progress messages; equal steps are allowed.
        uint32_t previous = 0;
        for (const auto& s : download) {
            if (s.message != UPD_DOWNLOAD_PROGRESS)
                continue;
            EXPECT_GE(s.record.position, previous);
            previous = s.record.position;
        }
        // Install places the fetched payload.txt text into target/A.txt.
        EXPECT_EQ(world.Host().Install(), 1);
        EXPECT_EQ(ReadFile(world.target + "/A.txt"), "A two\n");
    }
}

// CheckDownload stops at the first application with something newer. With A first, B is never
// asked about, giving 0 errors. With B first, B's missing list is one error, then A is found. Both
// cases return 1.
TEST(RenewKitTransfer, CheckDownloadStopsAtTheFirstApplication) {
    // B has no version list: asking for it would be an error.
    struct Case {
        std::vector<Application> apps;
        size_t errors;
    } cases[] = {{{{"A"}, {"B"}}, 0}, {{{"B"}, {"A"}}, 1}};
    for (const auto& c : cases) {
        UpdateWorld world;
        world.WriteCurrentVersion("A", "1.1\r\n");
        ScratchFolder serverScratch;
        // The server runs without a login, and the settings switch authentication off.
        Source source = Serve(world, kHttp, serverScratch.path(), false);
        ASSERT_TRUE(source.server);
        world.WriteConfig(c.apps, source.settings);
        world.Init(kHttp);
        EXPECT_EQ(world.Host().CheckDownload(), 1) << c.apps[0].name;
        EXPECT_EQ(world.Errors().size(), c.errors) << c.apps[0].name;
    }
}

// The test server answers a request for a name that has a ".redirect" file by sending the client
// to the path written in it. Here both the version list and the archive are reached only that way.
TEST(RenewKitTransfer, HttpFollowsRedirections) {
    UpdateWorld world;
    world.AddVersion("A", "1.1");
    // Both the version list and the archive live elsewhere on the server.
    fs::create_directories(world.source + "/store");
    fs::rename(world.source + "/A/1.1/update.zip", world.source + "/store/a.zip");
    WriteFile(world.source + "/A/1.1/update.zip.redirect", "/store/a.zip");
    WriteFile(world.source + "/store/versions", "1.1\r\n");
    WriteFile(world.source + "/A/currentversion.redirect", "/store/versions");
    ScratchFolder serverScratch;
    Source source = Serve(world, kHttp, serverScratch.path());
    ASSERT_TRUE(source.server);
    world.WriteConfig({{"A"}}, source.settings);
    world.Init(kHttp);
    EXPECT_EQ(world.Host().Download(), 1) << testing::PrintToString(world.Errors());
    EXPECT_EQ(ReadFile(world.local + "/A/1.1/payload.txt"), "A 1.1\n");
}

// Of the four listed names only "1.1" is valid. The other three are reported together in one error
// line, quoted in list order, while 1.1 is still downloaded, so Download returns 1.
TEST(RenewKitTransfer, OnlyVersionNamesFromTheSourceReachAPath) {
    UpdateWorld world;
    world.AddVersion("A", "1.1");
    // A hostile version list: a path that climbs out of the version folder,
    // and names that are no versions.
    world.WriteCurrentVersion("A", "1.1\r\n9../../../../victim\r\n2.0 beta\r\n1..2\r\n");
    ScratchFolder serverScratch;
    Source source = Serve(world, kHttp, serverScratch.path(), false);
    ASSERT_TRUE(source.server);
    world.WriteConfig({{"A"}}, source.settings);
    world.Init(kHttp);
    EXPECT_EQ(world.Host().Download(), 1) << testing::PrintToString(world.Errors());
    ASSERT_EQ(world.Errors().size(), 1u) << "one line for the listing";
    EXPECT_EQ(world.Errors()[0], "Nombres de versión no válidos en A: \"9../../../../victim\", "
                                 "\"2.0 beta\", \"1..2\"");
    EXPECT_EQ(ReadFile(world.local + "/A/1.1/payload.txt"), "A 1.1\n");
    // Neither the path the climbing name aims at nor a folder named after its first part may be
    // created.
    EXPECT_FALSE(fs::exists(world.local + "/../victim"));
    EXPECT_FALSE(fs::exists(world.local + "/A/9.."));
    // DownVer is checked after End and must be 1.1, the only valid name, not any of the rejected
    // ones.
    world.Host().End();
    EXPECT_EQ(world.ReadVersion("A", "DownVer"), "1.1");
}

TEST(RenewKitTransfer, HttpsSourcesAndRedirectionsUpToThem) {
    UpdateWorld world;
    world.AddVersion("A", "1.1");
    world.WriteCurrentVersion("A", "1.1\r\n");
    ScratchFolder serverScratch;
    const TlsFiles tls = TlsFiles::Make(serverScratch.path());
    // An empty CA path means the certificate files could not be made, and the test stops there.
    ASSERT_FALSE(tls.ca.empty()) << "openssl could not make the certificates";
    auto https = TestServer::Start(ServerKind::Http, world.source, "-", "", serverScratch.path(),
                                   tls.cert, tls.key);
    ASSERT_TRUE(https);
    const std::string secure = "https://127.0.0.1:" + std::to_string(https->port());
    // A plain server whose every answer sends the updater up to the HTTPS one.
    const std::string up = serverScratch / "up";
    // The plain server holds only redirect files for the version list, the archive and its
    // manifest and .p7s files, each pointing at the same name on the HTTPS server.
    for (const char* name : {"A/currentversion", "A/1.1/update.zip", "A/1.1/update.zip.manifest",
                             "A/1.1/update.zip.manifest.p7s"}) {
        fs::create_directories(fs::path(up + "/" + name).parent_path());
        WriteFile(up + "/" + name + ".redirect", secure + "/" + name);
    }
    auto plain = TestServer::Start(ServerKind::Http, up, "-", "", serverScratch.path());
    ASSERT_TRUE(plain);
    struct Case {
        const char* name;
        std::string host;
        bool trust;
        bool downloaded;
    } cases[] = {
        {"an https host", secure, true, true},
        {"redirected up from http", "127.0.0.1:" + std::to_string(plain->port()), true, true},
        {"an authority nobody trusts", secure, false, false},
    };
    for (const auto& c : cases) {
        // Each case needs its own local folder so that one case's download cannot satisfy the
        // next.
        UpdateWorld run; // a fresh local folder; the servers serve world's source
        // An empty HttpsCaFile leaves the test CA untrusted, so the third case must store nothing
        // and Download returns 0.
        run.WriteConfig({{"A"}}, {{"Host", c.host}, {"HttpsCaFile", c.trust ? tls.ca : ""}});
        run.Init(kHttp);
        EXPECT_EQ(run.Host().Download(), c.downloaded ? 1 : 0)
            << c.name << ": " << testing::PrintToString(run.Errors());
        EXPECT_EQ(fs::exists(run.local + "/A/1.1/payload.txt"), c.downloaded) << c.name;
    }
}

// The HTTPS server redirects the version list to a plain HTTP URL. Following it would give a valid
// list, so the single error and the missing 1.1 folder show the downgrade was refused.
TEST(RenewKitTransfer, NoRedirectionDownFromHttps) {
    UpdateWorld world;
    world.AddVersion("A", "1.1");
    ScratchFolder serverScratch;
    const TlsFiles tls = TlsFiles::Make(serverScratch.path());
    ASSERT_FALSE(tls.ca.empty());
    auto plain = TestServer::Start(ServerKind::Http, world.source, "-", "", serverScratch.path());
    ASSERT_TRUE(plain);
    world.WriteCurrentVersion("A", "1.1\r\n");
    // The HTTPS server sends the version list down to plain HTTP.
    const std::string down = serverScratch / "down";
    fs::create_directories(down + "/A");
    WriteFile(down + "/A/currentversion.redirect",
              "http://127.0.0.1:" + std::to_string(plain->port()) + "/A/currentversion");
    auto https =
        TestServer::Start(ServerKind::Http, down, "-", "", serverScratch.path(), tls.cert, tls.key);
    ASSERT_TRUE(https);
    world.WriteConfig({{"A"}}, {{"Host", "https://127.0.0.1:" + std::to_string(https->port())},
                                {"HttpsCaFile", tls.ca}});
    world.Init(kHttp);
    EXPECT_EQ(world.Host().Download(), 0);
    ASSERT_EQ(world.Errors().size(), 1u) << testing::PrintToString(world.Errors());
    EXPECT_FALSE(fs::exists(world.local + "/A/1.1"));
}

// "onnect" matches both "connect" and "Connect" in the error text.
TEST(RenewKitTransfer, LoginAndReachabilityFailures) {
    struct Case {
        const char* name;
        uint32_t protocol;
        bool serverUp;
        const char* password; // the password initUpdate gets
        const char* error;    // part of the one error text
    } cases[] = {
        {"FTP wrong password", kFtp, true, "wrong", "530"},
        {"HTTP wrong password", kHttp, true, "wrong", "401"},
        {"FTP unreachable", kFtp, false, nullptr, "onnect"},
        {"HTTP unreachable", kHttp, false, nullptr, "onnect"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateWorld world;
        world.AddVersion("A", "1.1");
        world.WriteCurrentVersion("A", "1.1\r\n");
        ScratchFolder serverScratch;
        Source source = Serve(world, c.protocol, serverScratch.path());
        ASSERT_TRUE(source.server);
        world.WriteConfig({{"A"}}, source.settings);
        // The server is dropped after WriteConfig, so the settings still carry its port while
        // nothing listens there.
        if (!c.serverUp)
            source.server.reset(); // its port is closed now
        // A null password keeps the world's own password, which the server was started with.
        if (c.password)
            world.password = c.password;
        world.Init(c.protocol);
        EXPECT_EQ(world.Host().Download(), 0);
        ASSERT_EQ(world.Errors().size(), 1u) << testing::PrintToString(world.Errors());
        EXPECT_NE(world.Errors()[0].find(c.error), std::string::npos) << world.Errors()[0];
        EXPECT_FALSE(fs::exists(world.local + "/A/1.1/update.scr"));
    }
}

// A source cannot make the updater hold more than the limits: a listing or
// version text past 64 KiB, an archive past MaxDownloadSize (here 1 MiB).
TEST(RenewKitTransfer, AnswersPastTheirLimitsAreRefused) {
    // 2 MiB of pseudorandom bytes from a fixed seed, filled 8 bytes at a time; the size is a
    // multiple of 8, so every byte is set. Random bytes barely compress, so the archive stays past
    // 1 MiB.
    std::string noise(2 << 20, '\0');
    std::mt19937_64 random(11);
    for (size_t i = 0; i + 8 <= noise.size(); i += 8) {
        uint64_t value = random();
        std::memcpy(&noise[i], &value, 8);
    }
    enum class Big { Listing, Archive };
    struct Case {
        const char* name;
        uint32_t protocol;
        Big big;
        const char* error;
    } cases[] = {
        {"HTTP version text", kHttp, Big::Listing, "supera el límite de 65536 bytes"},
        {"FTP listing", kFtp, Big::Listing, "supera el límite de 65536 bytes"},
        {"HTTP archive", kHttp, Big::Archive, "supera el límite de 1048576 bytes"},
        {"FTP archive", kFtp, Big::Archive, "supera el límite de 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateWorld world;
        if (c.big == Big::Listing) {
            world.AddVersion("A", "1.1");
            std::string text = "1.1\r\n";
            // Version names all, so only the size can be refused.
            for (int i = 0; text.size() <= 70 * 1024; ++i) {
                const std::string name = "1.0.0." + std::to_string(i);
                text += name + "\r\n";
                if (c.protocol == kFtp)
                    fs::create_directories(world.source + "/A/" + name);
            }
            world.WriteCurrentVersion("A", text);
        } else {
            world.AddVersion("A", "1.1", {{{"payload.txt", "x"}, {"big.bin", noise}}, "", true});
            world.WriteCurrentVersion("A", "1.1\r\n");
        }
        ScratchFolder serverScratch;
        Source source = Serve(world, c.protocol, serverScratch.path());
        ASSERT_TRUE(source.server);
        // MaxDownloadSize "1" shows up in the error as 1048576 bytes, so it is counted in MiB.
        source.settings["MaxDownloadSize"] = "1";
        world.WriteConfig({{"A"}}, source.settings);
        world.Init(c.protocol);
        EXPECT_EQ(world.Host().Download(), 0);
        ASSERT_EQ(world.Errors().size(), 1u) << testing::PrintToString(world.Errors());
        EXPECT_NE(world.Errors()[0].find(c.error), std::string::npos) << world.Errors()[0];
        EXPECT_FALSE(fs::exists(world.local + "/A/1.1"));
    }
}

TEST(RenewKitTransfer, CancelDuringAnFtpDownload) {
    UpdateWorld world;
    // 24 MiB of incompressible data keeps the transfer long enough to see a progress message
    // before it ends.
    std::string noise(24 << 20, '\0');
    std::mt19937_64 random(7);
    for (size_t i = 0; i + 8 <= noise.size(); i += 8) {
        uint64_t value = random();
        std::memcpy(&noise[i], &value, 8);
    }
    world.AddVersion("A", "1.1", {{{"payload.txt", "x"}, {"big.bin", noise}}, "", true});
    ScratchFolder serverScratch;
    Source source = Serve(world, kFtp, serverScratch.path());
    ASSERT_TRUE(source.server);
    world.WriteConfig({{"A"}}, source.settings);
    world.Init(kFtp);
    // Zero doubles as "not cancelled yet"; the position > 0 guard means a stored value is never
    // zero.
    uint32_t cancelledAt = 0;
    world.onSeen = [&](const Seen& s) {
        if (s.message == UPD_DOWNLOAD_PROGRESS && s.record.position > 0 && !cancelledAt) {
            cancelledAt = s.record.position;
            world.Host().Cancel();
        }
    };
    // A cancel makes Download return 0 but adds no error, removes the partial file and sends no
    // END message.
    EXPECT_EQ(world.Host().Download(), 0);
    ASSERT_GT(cancelledAt, 0u);
    EXPECT_TRUE(world.Errors().empty()) << testing::PrintToString(world.Errors());
    EXPECT_TRUE(fs::is_empty(world.local + "/A")) << "the part received is gone, work folder too";
    for (const auto& s : world.seen)
        EXPECT_NE(s.message, UPD_DOWNLOAD_END);
    // Installing does nothing after a cancel until a download starts again.
    EXPECT_EQ(world.Host().Install(), 0);
    world.onSeen = nullptr;
    // With the callback cleared, a second Download starts afresh and fetches the whole archive.
    EXPECT_EQ(world.Host().Download(), 1) << testing::PrintToString(world.Errors());
    EXPECT_EQ(fs::file_size(world.local + "/A/1.1/big.bin"), noise.size());
    world.Host().End();
    EXPECT_EQ(world.ReadVersion("A", "DownVer"), "1.1");
}

} // namespace
} // namespace renewkit::test
