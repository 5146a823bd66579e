// The update check against the local authority's update publication: one
// engine and one authority for the program; each case publishes what it
// needs and checks what the check offered, downloaded and started.

#include "app/update/CDownloadSignedService.h"
#include "app/update/UpdateCheck.h"

#include "bridge/CryptoService.h"
#include "bridge/tests/AuthorityServer.h"
#include "bridge/tests/EngineTestSupport.h"
#include "bridge/tests/TestPki.h"
#include "ui/DialogResult.h"
#include "ui/headless/HeadlessBackend.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using bridge::test::AuthorityServer;

namespace {

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class UpdateCheck : public testing::Test {
protected:
    // Once per process, in the first test: the home is then named after
    // that test, so test processes running side by side never share one.
    static void StartOnce() {
        if (s_started)
            return;
        s_started = true;
        if (!fs::exists(BRIDGE_AUTHORITY_COMMAND))
            return;
        ASSERT_NE(bridge::test::OpenTestSession(), nullptr);
        const std::string home = bridge::test::TestHome();
        s_dir = fs::path(home) / "update";
        fs::create_directories(s_dir / "temp");
        // Private, so it is the temporary folder itself.
        fs::permissions(s_dir / "temp", fs::perms::owner_all);
        // The authority's root in the home's trust store; the same data serves.
        ASSERT_TRUE(bridge::test::IssueFromAuthority(home).available);
        s_authority = std::make_unique<AuthorityServer>(
            BRIDGE_AUTHORITY_COMMAND, home + "/authority-data", s_dir / "authority.log");
        ASSERT_TRUE(s_authority->ready());
        s_signatures.reset(bridge::getSignatureService("Kelvora", "update tests 1.0"));
        ASSERT_NE(s_signatures, nullptr);
        ::setenv("TEMP", (s_dir / "temp/").c_str(), 1);
        std::ofstream(s_dir / "drives") << "C: fixed /\nH: fixed " << home << "\n";
        ::setenv("KELVORA_DRIVES", (s_dir / "drives").c_str(), 1);
    }
    static void TearDownTestSuite() {
        s_signatures.reset();
        s_authority.reset();
    }

    void SetUp() override {
        StartOnce();
        if (!s_authority || !s_signatures)
            GTEST_SKIP() << "the local authority is not built";
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
        fs::remove(Record());
    }
    void TearDown() override {
        if (s_authority)
            Publish("");
    }

    // /publish with a form body; gives the serial of the signer it made.
    static std::string Publish(const std::string& form) {
        std::string output;
        std::vector<std::string> call = s_authority->AdminCall("publish");
        call.insert(call.end(), {"--data", form});
        EXPECT_EQ(bridge::test::RunProgram(call, &output), 0) << output;
        const size_t at = output.find("signer ");
        return at == std::string::npos ? "" : output.substr(at + 7, output.find('\n', at) - at - 7);
    }
    static void Revoke(const std::string& serial) {
        std::string output;
        std::vector<std::string> call = s_authority->AdminCall("revoke");
        call.insert(call.end(), {"--data", "serial=" + serial});
        ASSERT_EQ(bridge::test::RunProgram(call, &output), 0) << output;
    }
    static fs::path Record() { return s_dir / "updater-argument"; }
    // An updater that writes its argument beside the test's files.
    static std::string RecordingUpdater() {
        return "updater=%23!/bin/sh%0Aprintf %27%25s%27 %22%241%22 > " + Record().string() + "%0A";
    }
    static UpdateSettings Settings() {
        std::string server = s_authority->Subscribers();
        server.pop_back();
        return {server, "KELVORA (Kelvora Sistemas de Firma Electronica)"};
    }
    UpdateCheckResult Check(const std::string& running, const UpdateSettings& settings) {
        return RunUpdateCheck(nullptr, s_signatures.get(), running, bridge::test::TestHome(),
                              settings);
    }
    int DownloadVersion(std::string* version = nullptr) {
        CDownloadVersionUpdate update(s_signatures.get(), nullptr, Settings());
        const int code = update.Download();
        if (version)
            *version = update.VersionText();
        return code;
    }

    static std::unique_ptr<AuthorityServer> s_authority;
    static std::unique_ptr<bridge::Signature::SignatureService> s_signatures;
    static fs::path s_dir;
    static bool s_started;
    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
};

std::unique_ptr<AuthorityServer> UpdateCheck::s_authority;
std::unique_ptr<bridge::Signature::SignatureService> UpdateCheck::s_signatures;
fs::path UpdateCheck::s_dir;
bool UpdateCheck::s_started = false;

TEST_F(UpdateCheck, ANewerVersionIsOfferedAndYesStartsTheCheckedUpdater) {
    Publish("version=2.0.10.0&updaterName=..%2F..%2Fescape.sh&" + RecordingUpdater());
    std::string version;
    ASSERT_EQ(DownloadVersion(&version), 0);
    EXPECT_EQ(version, "2.0.10.0");

    backend.SetNextMessageAnswer(ui::kIdYes);
    const UpdateCheckResult result = Check("2.0.1.0", Settings());
    EXPECT_TRUE(result.offered);
    ASSERT_TRUE(result.started);
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_EQ(backend.Messages()[0].request.text,
              "Se ha detectado una nueva version del programa , ¿desea actualizarse?");
    // The published name is cut to its last element: the updater lies in TEMP.
    const fs::path updater = s_dir / "temp/escape.sh";
    ASSERT_TRUE(fs::exists(updater));
    EXPECT_FALSE(fs::exists(s_dir / "escape.sh"));
    struct stat info {};
    ASSERT_EQ(::stat(updater.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    // Started, not waited for: it writes a moment later (the shell creates
    // the file before printf fills it).
    for (int i = 0; i < 600 && ReadText(Record()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // One argument: the drive that holds the home.
    EXPECT_EQ(ReadText(Record()), "H:");
}

TEST_F(UpdateCheck, NoStartsNothingAndAnEqualVersionOffersNothing) {
    Publish("version=2.0.10.0&" + RecordingUpdater());
    backend.SetNextMessageAnswer(ui::kIdNo);
    const UpdateCheckResult no = Check("2.0.1.0", Settings());
    EXPECT_TRUE(no.offered);
    EXPECT_FALSE(no.started);

    Publish("version=2.0.1&" + RecordingUpdater());
    const UpdateCheckResult equal = Check("2.0.1.0", Settings());
    EXPECT_FALSE(equal.offered);
    EXPECT_EQ(backend.Messages().size(), 1u); // only the first question
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(Record()));
}

TEST_F(UpdateCheck, FilesNotSignedByTheMakerWithAGoodStatusAreRefused) {
    // Another valid certificate of the same authority.
    Publish("version=9.0.0&signer=Otro%20Firmante&" + RecordingUpdater());
    EXPECT_EQ(DownloadVersion(), kUntrustedDownload);
    EXPECT_FALSE(Check("1.0.0.0", Settings()).offered);

    // The maker's name, but its certificate revoked.
    Revoke(Publish("version=9.0.0&" + RecordingUpdater()));
    EXPECT_EQ(DownloadVersion(), kUntrustedDownload);
    EXPECT_FALSE(Check("1.0.0.0", Settings()).offered);

    // The maker expected under another name.
    Publish("version=9.0.0&" + RecordingUpdater());
    UpdateSettings other = Settings();
    other.signer = "KELVORA";
    EXPECT_FALSE(Check("1.0.0.0", other).offered);
    EXPECT_TRUE(backend.Messages().empty());
    EXPECT_FALSE(fs::exists(Record()));
}

TEST_F(UpdateCheck, ADeadServerAndABadVersionTextCountAsUpToDate) {
    UpdateSettings dead = Settings();
    dead.server = "https://127.0.0.1:1";
    EXPECT_FALSE(Check("1.0.0.0", dead).offered);
    Publish("version=2.0.a");
    EXPECT_FALSE(Check("1.0.0.0", Settings()).offered);
    EXPECT_FALSE(Check("1.0.0.0.0", Settings()).offered); // five fields: -21
    EXPECT_TRUE(backend.Messages().empty());
}

} // namespace
