// The update check against the local authority's update publication: one
// engine and one authority for the program; each case publishes what it
// needs and checks what the check offered, downloaded and started.

#include "app/update/CDownloadSignedService.h"
#include "app/update/PublishedVersion.h"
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

// Returns the whole file as bytes; a missing file gives an empty string, which the polling loop
// reads as not yet written.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Shares one authority server, signature service and update folder among all tests of the process;
// each test gets its own headless UI backend, which holds the message boxes shown and the next
// answer.
class UpdateCheck : public testing::Test {
protected:
    // Once per process, in the first test: the home is then named after
    // that test, so test processes running side by side never share one.
    static void StartOnce() {
        // s_started is set before any check, so a missing authority program or a failed assertion
        // is not retried by later tests; they skip in SetUp instead.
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
        // Serves the home's authority-data folder and keeps its log beside the test's files.
        s_authority = std::make_unique<AuthorityServer>(
            BRIDGE_AUTHORITY_COMMAND, home + "/authority-data", s_dir / "authority.log");
        ASSERT_TRUE(s_authority->ready());
        s_signatures.reset(bridge::getSignatureService("Kelvora", "update tests 1.0"));
        ASSERT_NE(s_signatures, nullptr);
        ::setenv("TEMP", (s_dir / "temp/").c_str(), 1);
        // Two drives whose folders both hold the home; DriveOfFolder picks H: as the longer match,
        // which the first test expects as the updater's argument.
        std::ofstream(s_dir / "drives") << "C: fixed /\nH: fixed " << home << "\n";
        ::setenv("KELVORA_DRIVES", (s_dir / "drives").c_str(), 1);
    }
    // Releases the shared service, then the server, once the suite ends, before static destruction
    // runs.
    static void TearDownTestSuite() {
        s_signatures.reset();
        s_authority.reset();
    }

    // Tests skip when setup could not start the authority. Backend failures become test failures,
    // and the record file is removed so an earlier test's updater output is not counted.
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
    // The authority's data folder and the files it publishes there.
    static fs::path Data() { return fs::path(bridge::test::TestHome()) / "authority-data"; }
    // path + 1 drops the leading '/' of a published path, since appending an absolute path with
    // fs::path's / would replace Data() entirely.
    static fs::path Published(const char* path) { return Data() / "published" / (path + 1); }
    // The SHA-256 of a certificate's SubjectPublicKeyInfo, by OpenSSL.
    static std::string KeyPinOf(const fs::path& certificate) {
        const fs::path key = s_dir / "pin-key.pem";
        const fs::path der = s_dir / "pin-key.der";
        std::string digest;
        if (bridge::test::RunProgram({"openssl", "x509", "-in", certificate.string(), "-pubkey",
                                      "-noout", "-out", key.string()}) != 0 ||
            bridge::test::RunProgram({"openssl", "pkey", "-pubin", "-in", key.string(), "-outform",
                                      "DER", "-out", der.string()}) != 0 ||
            bridge::test::RunProgram({"openssl", "dgst", "-sha256", "-r", der.string()}, &digest) !=
                0 ||
            digest.size() < 64) {
            ADD_FAILURE() << "no key digest of " << certificate << ": " << digest;
            return {};
        }
        return digest.substr(0, 64);
    }
    // The key pin of the certificate that signed the published version file.
    static std::string PublishedSignerPin() {
        const fs::path signer = s_dir / "published-signer.pem";
        std::string output;
        EXPECT_EQ(bridge::test::RunProgram({"openssl", "cms", "-verify", "-inform", "DER", "-in",
                                            Published(kPublishedVersionPath).string(), "-noverify",
                                            "-signer", signer.string(), "-out",
                                            (s_dir / "published-content").string()},
                                           &output),
                  0)
            << output;
        return KeyPinOf(signer);
    }
    static fs::path Record() { return s_dir / "updater-argument"; }
    // An updater that writes its argument beside the test's files.
    static std::string RecordingUpdater() {
        return "updater=%23!/bin/sh%0Aprintf %27%25s%27 %22%241%22 > " + Record().string() + "%0A";
    }
    // The maker's name and the key of the authority's update signer, pinned.
    static UpdateSettings Settings() {
        std::string server = s_authority->Subscribers();
        server.pop_back();
        return {server,
                "KELVORA (Kelvora Sistemas de Firma Electronica)",
                {KeyPinOf(Data() / "update-publisher.pem")}};
    }
    // Passes no owner dialog and uses the test home, so the updater's argument comes from the
    // drives file written at setup.
    UpdateCheckResult Check(const std::string& running, const UpdateSettings& settings) {
        return RunUpdateCheck(nullptr, s_signatures.get(), running, bridge::test::TestHome(),
                              settings);
    }
    // Runs only the version download, with no question and no installer, and returns the engine
    // code.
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
    // Declared before installed, so backend is constructed first and destroyed after it is
    // uninstalled.
    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
};

std::unique_ptr<AuthorityServer> UpdateCheck::s_authority;
std::unique_ptr<bridge::Signature::SignatureService> UpdateCheck::s_signatures;
fs::path UpdateCheck::s_dir;
bool UpdateCheck::s_started = false;

TEST_F(UpdateCheck, ANewerVersionIsOfferedAndYesStartsTheCheckedUpdater) {
    // The published updater name tries to climb two folders; the download must cut it to escape.sh
    // inside TEMP.
    Publish("version=2.0.10.0&updaterName=..%2F..%2Fescape.sh&" + RecordingUpdater());
    std::string version;
    ASSERT_EQ(DownloadVersion(&version), 0);
    EXPECT_EQ(version, "2.0.10.0");

    // Answers Yes to the single question, so the check goes on to download, verify and start the
    // updater.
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
    // Checks the owner execute bit, which RunUpdateCheck adds only after verification.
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
    // Gives an updater that was started by mistake time to write before the record is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(Record()));
}

TEST_F(UpdateCheck, OnlyThePinnedMakerKeyWithTheCodeSigningUsageAndAGoodStatusIsTrusted) {
    // Each case publishes with a new key of the same authority, or with its
    // update signer, and pins what the case says.
    const std::string maker = "signer=KELVORA%20(Kelvora%20Sistemas%20de%20Firma%20Electronica)&";
    // Selects which key the settings pin: the update publisher's, the new signer's, the signer's
    // after an unrelated one, or only the unrelated one.
    enum class Pin { Publisher, Signer, SignerAfterAnother, Other };
    struct Case {
        const char* name;
        std::string form;
        Pin pin;
        bool revoke;
        bool offered;
    } cases[] = {
        {"the update signer, pinned", "", Pin::Publisher, false, true},
        {"a new maker key, pinned", maker, Pin::Signer, false, true},
        {"a new maker key, second of two pins", maker, Pin::SignerAfterAnother, false, true},
        {"the update signer, another key pinned", "", Pin::Other, false, false},
        {"a new maker key, not pinned", maker, Pin::Publisher, false, false},
        {"a pinned maker key without the code-signing usage", maker + "usage=none&", Pin::Signer,
         false, false},
        {"a pinned maker key, revoked", maker, Pin::Signer, true, false},
        {"another name, its key pinned", "signer=Otro%20Firmante&", Pin::Signer, false, false},
    };
    // The issuing certificate's key serves as the unrelated pin and must differ from the
    // publisher's, or the Other cases would prove nothing.
    const std::string publisher = KeyPinOf(Data() / "update-publisher.pem");
    const std::string other = KeyPinOf(Data() / "issuing.pem");
    ASSERT_NE(publisher, other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string serial = Publish(c.form + "version=9.0.0&" + RecordingUpdater());
        const std::string signer = PublishedSignerPin();
        UpdateSettings settings = Settings();
        switch (c.pin) {
        case Pin::Publisher:
            settings.signerKeys = {publisher};
            break;
        case Pin::Signer:
            settings.signerKeys = {signer};
            break;
        case Pin::SignerAfterAnother:
            settings.signerKeys = {other, signer};
            break;
        case Pin::Other:
            settings.signerKeys = {other};
            break;
        }
        // Revoked after publishing, so the file was signed while the certificate was good and only
        // the status check can refuse it.
        if (c.revoke)
            Revoke(serial);
        const size_t asked = backend.Messages().size();
        // An offered case answers No so no updater starts; the message count must then grow by
        // exactly one, or by zero when nothing is offered.
        if (c.offered)
            backend.SetNextMessageAnswer(ui::kIdNo);
        EXPECT_EQ(Check("1.0.0.0", settings).offered, c.offered);
        EXPECT_EQ(backend.Messages().size() - asked, c.offered ? 1u : 0u);
    }
    // No case may have run the recording updater.
    EXPECT_FALSE(fs::exists(Record()));
}

TEST_F(UpdateCheck, AnUpdaterOtherThanTheOneTheVersionFileNamesIsNotStarted) {
    // An older updater the maker signed, served beside a newer version file.
    Publish("version=2.0.0&updater=%23!/bin/sh%0Aecho%20old%0A");
    const fs::path updater = Published(kPublishedUpdaterPath);
    const fs::path older = s_dir / "older-updater.slc";
    fs::copy_file(updater, older, fs::copy_options::overwrite_existing);
    Publish("version=3.0.0&" + RecordingUpdater());
    fs::copy_file(older, updater, fs::copy_options::overwrite_existing);

    backend.SetNextMessageAnswer(ui::kIdYes);
    const UpdateCheckResult result = Check("1.0.0.0", Settings());
    EXPECT_TRUE(result.offered);
    // The maker did sign the older updater, so only the digest named by the version file refuses
    // it.
    EXPECT_FALSE(result.started);
    EXPECT_FALSE(fs::exists(s_dir / "temp/ActualizadorCorvane"))
        << "a refused updater is not left behind";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(Record()));

    // Served with its own version file, the same updater is started.
    Publish("version=3.0.0&" + RecordingUpdater());
    backend.SetNextMessageAnswer(ui::kIdYes);
    EXPECT_TRUE(Check("1.0.0.0", Settings()).started);
}

// Covers LF and CR LF endings, an ignored other name, and upper-case digits folded to the
// lower-case digest. It also covers refusals for a missing, short, non-hex or duplicated digest, a
// digest on the first line, and empty text.
TEST(PublishedVersion, TheVersionAndTheUpdatersDigest) {
    const std::string digest(64, 'a');
    struct Case {
        std::string text;
        bool parsed;
        const char* version;
    } cases[] = {
        {"2.0.1\nsha256=" + digest + "\n", true, "2.0.1"},
        {"2.0.1\r\nsha256=" + digest + "\r\n", true, "2.0.1"},
        {"2.0.1\nnotes=x\nsha256=" + std::string(64, 'A'), true, "2.0.1"},
        {"2.0.1", false, ""},                                    // no digest: never offered
        {"2.0.1\nsha256=" + digest.substr(1) + "\n", false, ""}, // too short
        {"2.0.1\nsha256=" + std::string(64, 'g') + "\n", false, ""},
        {"2.0.1\nsha256=" + digest + "\nsha256=" + digest + "\n", false, ""}, // two
        {"sha256=" + digest + "\n", false, ""}, // the first line is the version
        {"", false, ""},
    };
    for (const Case& c : cases) {
        const auto published = ParsePublishedVersion(c.text);
        // ASSERT stops at the first case that parses differently, before its fields are compared.
        ASSERT_EQ(published.has_value(), c.parsed) << c.text;
        if (published) {
            EXPECT_EQ(published->version, c.version) << c.text;
            EXPECT_EQ(published->updaterSha256, digest) << c.text;
        }
    }
}

// Covers empty text, ':' between bytes with capitals, and mixed blank, comma and semicolon
// separators, then TrustsKey's exact match and its refusal of an empty digest.
TEST(UpdateSettings, KeyListsAllowSeparatorsAndCase) {
    struct Case {
        const char* text;
        std::vector<std::string> keys;
    } cases[] = {
        {"", {}},
        {"AB:cd:01", {"abcd01"}},
        {"ab01 cd02", {"ab01", "cd02"}},
        {" ab01,cd02 ;  ef03 ", {"ab01", "cd02", "ef03"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateSettings::KeyList(c.text), c.keys) << c.text;
    UpdateSettings settings;
    settings.signerKeys = {"ab01"};
    EXPECT_TRUE(settings.TrustsKey("ab01"));
    EXPECT_FALSE(settings.TrustsKey(""));
    EXPECT_FALSE(settings.TrustsKey("ab02"));
}

TEST_F(UpdateCheck, ADeadServerAndABadVersionTextCountAsUpToDate) {
    UpdateSettings dead = Settings();
    // Uses port 1 on the local host, so the download fails and the check counts as up to date.
    dead.server = "https://127.0.0.1:1";
    EXPECT_FALSE(Check("1.0.0.0", dead).offered);
    // A published version that is not digits and dots never offers an update.
    Publish("version=2.0.a");
    EXPECT_FALSE(Check("1.0.0.0", Settings()).offered);
    // A five-field running version makes the comparison return -21, which is not -1, so again
    // nothing is offered.
    EXPECT_FALSE(Check("1.0.0.0.0", Settings()).offered); // five fields: -21
    EXPECT_TRUE(backend.Messages().empty());
}

} // namespace
