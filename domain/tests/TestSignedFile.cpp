// Signed files made by OpenSSL (so the engine judges what it did not make),
// opened and judged through domain::SignedFile against the real engine.

#include "domain/SignedFile.h"

#include "bridge/CryptoService.h"
#include "bridge/tests/EngineTestSupport.h"
#include "bridge/tests/TestPki.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using bridge::test::RunProgram;
using bridge::test::TestPki;
using domain::Outcome;
using domain::SignedFile;

namespace {

// Reads the whole file in binary mode, so the DER bytes of a signature come back unchanged.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The temporary stream is flushed and closed at the end of the statement, before any later read of
// the file.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class SignedFiles : public testing::Test {
protected:
    // Runs once for the suite: it makes sure the test PKI exists, installs it into the test home
    // so its root is trusted, and opens the engine session that every test uses.
    static void SetUpTestSuite() {
        ASSERT_TRUE(TestPki::Ensure());
        ASSERT_TRUE(TestPki::Install(bridge::test::TestHome()));
        ASSERT_NE(bridge::test::OpenTestSession(), nullptr);
    }

    // Each test gets a folder named after the test and cleared first, so files left from an
    // earlier run cannot change the results.
    void SetUp() override {
        m_dir = fs::current_path() / "signed-files" /
                testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_document = m_dir / "carta.txt";
        WriteFile(m_document, "Querida Ana: esta carta va firmada.\n");
    }

    // openssl cms -sign by a signer of the test PKI (its key and certificate).
    fs::path Sign(const std::string& signer, bool detached, const fs::path& out) {
        const std::string base = TestPki::Folder() + "/" + signer;
        std::vector<std::string> arguments = {
            "openssl",           "cms",     "-sign",       "-binary",   "-in",
            m_document.string(), "-signer", base + ".pem", "-inkey",    base + ".key",
            "-outform",          "DER",     "-out",        out.string()};
        // The cms app signs detached by default, so the document is embedded only when -nodetach
        // is added.
        if (!detached)
            arguments.push_back("-nodetach");
        // The signer name is streamed into the failure message, so a failing OpenSSL run shows
        // which signer it was.
        EXPECT_EQ(RunProgram(arguments), 0) << signer;
        return out;
    }

    fs::path m_dir;
    fs::path m_document;
};

// A signer whose root the home does not trust.
fs::path StrangerSigner(const fs::path& dir) {
    const std::string key = (dir / "stranger.key").string();
    const std::string pem = (dir / "stranger.pem").string();
    // Makes a self-signed key and certificate that are not part of the test PKI, so their root is
    // never installed in the home.
    EXPECT_EQ(RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                          key, "-out", pem, "-subj", "/CN=Stranger", "-days", "30"}),
              0);
    // Returns the shared stem without an extension; callers add .pem and .key, the same convention
    // Sign uses for the PKI signers.
    return dir / "stranger";
}

} // namespace

// Each case builds one signed file in its own way and then checks that opening, listing and
// verifying give the outcomes in its row.
TEST_F(SignedFiles, EachFileIsJudgedAsItIs) {
    enum Make { Enveloped, Detached, TamperedContent, Stranger };
    struct Case {
        const char* name;
        Make make;
        bool withContent; // open as a detached signature over the document
        bool otherContent;
        Outcome opened;
        std::size_t signatures;
        bool allVerify;
    };
    // Every row expects the file to open with exactly one signature; only the verification result
    // differs between rows.
    const Case cases[] = {
        {"enveloped by a trusted signer", Enveloped, false, false, Outcome::Ok, 1, true},
        {"detached with its document", Detached, true, false, Outcome::Ok, 1, true},
        {"detached with another document", Detached, true, true, Outcome::Ok, 1, false},
        {"enveloped, content changed", TamperedContent, false, false, Outcome::Ok, 1, false},
        {"signed by an untrusted root", Stranger, false, false, Outcome::Ok, 1, false},
    };
    auto* service = bridge::getSignatureService("Kelvora", "domain tests 1.0");
    ASSERT_NE(service, nullptr);
    bridge::Owned<bridge::Signature::SignatureService> owned(service);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own file, named after the case, so no case overwrites another's
        // output.
        fs::path signedPath = m_dir / (std::string(c.name) + ".p7");
        switch (c.make) {
        case Enveloped:
            Sign("ana", false, signedPath);
            break;
        case Detached:
            Sign("bea", true, signedPath);
            break;
        case TamperedContent: {
            Sign("ana", false, signedPath);
            std::string bytes = ReadFile(signedPath);
            const auto at = bytes.find("Querida");
            ASSERT_NE(at, std::string::npos);
            // Changing one letter keeps the length, so the DER structure still parses and Open
            // succeeds, while the signed content no longer matches the signature.
            bytes[at] = 'q';
            WriteFile(signedPath, bytes);
            break;
        }
        case Stranger: {
            const fs::path stranger = StrangerSigner(m_dir);
            ASSERT_EQ(RunProgram({"openssl", "cms", "-sign", "-binary", "-nodetach", "-in",
                                  m_document.string(), "-signer", stranger.string() + ".pem",
                                  "-inkey", stranger.string() + ".key", "-outform", "DER", "-out",
                                  signedPath.string()}),
                      0);
            break;
        }
        }
        // The content path stays empty unless the case opens a detached signature; the
        // otherContent cases point it at a different text instead.
        fs::path content;
        if (c.withContent) {
            content = m_document;
            if (c.otherContent) {
                content = m_dir / "otra.txt";
                WriteFile(content, "Otro texto.\n");
            }
        }
        SignedFile file;
        ASSERT_EQ(file.Open(service, signedPath.string(), content.string()), c.opened);
        ASSERT_EQ(file.ListSignatures(), Outcome::Ok);
        EXPECT_EQ(file.SignatureCount(), c.signatures);
        EXPECT_EQ(file.AllVerify(), c.allVerify);
        // With one signature per file, the check of signature 0 must agree with AllVerify.
        EXPECT_EQ(file.Check(0, false).valid, c.allVerify);
        EXPECT_FALSE(file.IsInterpretable());
    }
}

TEST_F(SignedFiles, TheSignersNameAndTheContentComeOut) {
    // Signs with an embedded document, so the content can be pulled back out of the signed file
    // itself.
    const fs::path signedPath = Sign("ana", false, m_dir / "carta.txt.slc");
    SignedFile file;
    ASSERT_EQ(file.OpenWithService("Kelvora", "domain tests 1.0", signedPath.string()),
              Outcome::Ok);
    ASSERT_EQ(file.ListSignatures(), Outcome::Ok);
    const domain::SignatureCheck check = file.Check(0, false);
    EXPECT_TRUE(check.valid);
    EXPECT_EQ(check.signer, "Ana Test");
    // Index 1 lies past the single signature, so no signature comes back.
    EXPECT_EQ(file.Signature(1), nullptr);
    const fs::path content = m_dir / "content.out";
    ASSERT_EQ(file.SaveContent(content.string()), Outcome::Ok);
    // The saved content must match the original document byte for byte.
    EXPECT_EQ(ReadFile(content), ReadFile(m_document));
}

TEST_F(SignedFiles, WhatIsNotASignedFileDoesNotOpen) {
    SignedFile none;
    // Without a service the open fails at once as OtherFailure.
    EXPECT_EQ(none.Open(nullptr, m_document.string()), Outcome::OtherFailure);
    SignedFile plain;
    const Outcome opened =
        plain.OpenWithService("Kelvora", "domain tests 1.0", m_document.string());
    // A plain text file is not a signed file: the open fails, the file stays closed, and AllVerify
    // is false.
    EXPECT_NE(opened, Outcome::Ok);
    EXPECT_FALSE(plain.IsOpen());
    EXPECT_FALSE(plain.AllVerify());
    SignedFile missing;
    // A path that does not exist is reported as FileNotFound rather than as a generic failure.
    EXPECT_EQ(
        missing.OpenWithService("Kelvora", "domain tests 1.0", (m_dir / "missing.slc").string()),
        Outcome::FileNotFound);
}
