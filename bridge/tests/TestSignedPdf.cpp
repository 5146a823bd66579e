// SignedPDF through the bridge: a signed PDF that poppler's pdfsig accepts as
// valid over the whole file, and failures that all give 6 with no output file
// left behind and the input untouched.

#include "EngineTestSupport.h"
#include "TestFiles.h"
#include "TestPki.h"

#include "bridge/CryptoService.h"
#include "bridge/SignatureClasses.h"

#include "platform/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

using namespace bridge;
using namespace bridge::test;
using Certificate::Chain::PrivateKeyCertificateChain;

namespace fs = std::filesystem;

namespace {

// Lists only the top level of a folder, by plain file name, sorted so that two listings of the
// same contents compare equal whatever order the directory yields them in.
std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SignedPdf : public testing::Test {
protected:
    void SetUp() override {
        // The test PKI is installed before anything else, and the local store queried below must
        // report at least one private-key chain. The emptiness check enforces that.
        ASSERT_TRUE(TestPki::Install(TestHome()));
        ASSERT_NE(OpenTestSession(), nullptr);
        m_service.reset(getSignatureService("Kelvora", "bridge tests 1.0"));
        ASSERT_NE(m_service, nullptr);
        ProxyList* chains = nullptr;
        std::unique_ptr<Certificate::CertificateStoreService> store(
            getLocalCertificateStoreService());
        ASSERT_EQ(store->getPrivateKeyCertificateChains(&chains), kSuccess);
        ASSERT_FALSE(chains->empty());
        // The front chain is adopted by m_ana and popped off the list before DeleteProxyList runs.
        // That keeps it out of the list that is released, while the other chains go with the list.
        m_ana.reset(static_cast<PrivateKeyCertificateChain*>(chains->front()));
        chains->pop_front();
        DeleteProxyList(&chains);
    }

    // Gives each case a fresh, empty folder under the working directory, removing whatever an
    // earlier run or case left there. This is what lets the file counts and listings below be
    // exact.
    fs::path Folder(const std::string& name) {
        const fs::path dir = fs::current_path() / "signed-pdf" / name;
        fs::remove_all(dir);
        fs::create_directories(dir);
        return dir;
    }

    std::unique_ptr<Signature::SignatureService> m_service;
    std::unique_ptr<PrivateKeyCertificateChain> m_ana;
};

} // namespace

TEST_F(SignedPdf, SignedFilePassesPdfsigAndNothingIsPrinted) {
    struct Case {
        const char* name;
        bool inPlace;
    };
    // Both output modes are covered: "beside" writes a second file next to the input, and "in
    // place" overwrites the input path itself.
    const Case cases[] = {{"beside", false}, {"in place", true}};
    for (const Case& c : cases) {
        const fs::path dir = Folder(c.inPlace ? "in-place" : "beside");
        const fs::path in = dir / "acta.pdf";
        WriteFile(in, TinyPdf());
        const fs::path out = c.inPlace ? in : dir / "actaSigned.pdf";
        // Standard output is captured around the signing call alone, so any text the signer prints
        // fails the empty-output check.
        testing::internal::CaptureStdout();
        const int code = m_service->SignedPDF(Wide(in), Wide(out), m_ana.get(), "ana-secret");
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_EQ(code, kSuccess) << c.name;
        EXPECT_EQ(printed, "") << c.name;

        std::string report;
        // A zero exit only shows pdfsig could read the file, so the report text is searched for
        // the verdict and the details.
        ASSERT_EQ(RunProgram({"pdfsig", out.string()}, &report), 0) << c.name << "\n" << report;
        // pdfsig exits 0 on a digest mismatch too: its words are the verdict.
        EXPECT_NE(report.find("Signature Validation: Signature is Valid."), std::string::npos)
            << c.name << "\n"
            << report;
        // "Total document signed" means the signed byte range covers the whole file. No "Signature
        // #2" means exactly one signature was embedded.
        EXPECT_NE(report.find("- Total document signed"), std::string::npos) << c.name << report;
        EXPECT_NE(report.find("Signature Type: ETSI.CAdES.detached"), std::string::npos) << report;
        EXPECT_EQ(report.find("Signature #2"), std::string::npos) << report;
        // In place the input and output are the same file, so only the beside case can compare the
        // input with its original bytes.
        if (!c.inPlace) {
            EXPECT_EQ(ReadFile(in), TinyPdf()) << c.name << ": input untouched";
        }
        // Beside expects the input plus the signed output, 2 names. In place expects the single
        // overwritten file. Any extra name would be a leftover temporary file.
        EXPECT_EQ(Listing(dir).size(), c.inPlace ? 1u : 2u) << c.name << ": no temporary file left";
    }
}

TEST_F(SignedPdf, FailuresGiveSixAndLeaveNoOutput) {
    struct Case {
        const char* name;
        std::optional<std::string> input; // none: the input does not exist
        const char* output;               // relative to the case's folder
        const char* password;
    };
    const std::string pdf = TinyPdf();
    // Each case gives a different reason to fail: content that is not a PDF, a PDF cut in half, a
    // password that does not open the key, an absent input, or an output inside a folder that does
    // not exist. The "in place" variants name in.pdf itself as the output.
    const Case cases[] = {
        {"not a PDF", std::string("esto no es un PDF\n"), "outSigned.pdf", "ana-secret"},
        {"not a PDF, in place", std::string("%PDF-1.4\nroto\n"), "in.pdf", "ana-secret"},
        {"truncated PDF", pdf.substr(0, pdf.size() / 2), "outSigned.pdf", "ana-secret"},
        {"wrong password", pdf, "outSigned.pdf", "not-the-password"},
        {"wrong password, in place", pdf, "in.pdf", "not-the-password"},
        {"missing input", std::nullopt, "outSigned.pdf", "ana-secret"},
        {"missing output folder", pdf, "no-such-folder/outSigned.pdf", "ana-secret"},
    };
    for (const Case& c : cases) {
        // Folder wipes failures/ before each case, so every case starts from an empty folder.
        const fs::path dir = Folder("failures");
        const fs::path in = dir / "in.pdf";
        if (c.input)
            WriteFile(in, *c.input);
        // The listing is taken after the input is written, so comparing it after the call catches
        // only files the failed call created or removed.
        const auto before = Listing(dir);
        EXPECT_EQ(m_service->SignedPDF(Wide(in), Wide(dir / c.output), m_ana.get(), c.password),
                  kOtherFailure)
            << c.name;
        EXPECT_EQ(Listing(dir), before) << c.name << ": a file was left behind";
        if (c.input) {
            EXPECT_EQ(ReadFile(in), *c.input) << c.name << ": input changed";
        }
        // A failing call must not leave a Java exception pending on the session's environment,
        // where it would disturb the next JNI call.
        EXPECT_FALSE(TheEngineSession().env->ExceptionCheck()) << c.name;
    }
}
