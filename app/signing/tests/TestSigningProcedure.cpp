// The signing procedure against the real engine and the local authority;
// every file it leaves is checked with openssl (cms, ts) or pdfsig.
#include "app/signing/SigningProcedure.h"

#include "app/signing/tests/SigningTestEnvironment.h"
#include "bridge/Owned.h"
#include "bridge/certificate/PrivateKeyCertificateChain.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace signing;
using namespace signingtest;
using bridge::Certificate::Chain::PrivateKeyCertificateChain;

// The marks and messages the procedure reported.
struct RecordedProgress : SigningProgress {
    // Holds the last mark set for each row. Rows never touched read as Pending through At.
    std::map<int, Mark> marks;
    // Each reported message id with its code, in the order reported.
    std::vector<std::pair<int, int>> errors;
    int steps = 0;
    // A later mark for the same row replaces the earlier one.
    void SetMark(int row, Mark mark) override { marks[row] = mark; }
    void ReportError(int message, int code) override { errors.emplace_back(message, code); }
    void StepDone() override { ++steps; }
    Mark At(int row) const {
        auto found = marks.find(row);
        return found == marks.end() ? Mark::Pending : found->second;
    }
};

class SigningProcedureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Env().ready);
        ASSERT_EQ(Env().services.storeService()->getPrivateKeyCertificateChains(chains.out()),
                  bridge::kSuccess);
        // The tests rely on exactly three chains, indexed by kAna, kProvisional and kBea.
        ASSERT_EQ(chains.size(), 3u);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = Env().home + "/procedure/" + test->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    PrivateKeyCertificateChain& Chain(int index) {
        return *chains.at<PrivateKeyCertificateChain>(index);
    }

    std::string Document(const std::string& name, const std::string& content) {
        WriteFile(dir + "/" + name, content);
        return dir + "/" + name;
    }

    // Defaults: the output and the interpretable output share one path, with the default
    // responder, Ana's password and a rendering file in the test folder. Tests that sign with
    // another chain must set its password.
    SigningJob NewJob(const std::string& document, const std::string& output) {
        SigningJob job;
        job.document = document;
        job.outputPath = output;
        job.interpretableOutputPath = output;
        job.responderName = ResponderNameFor({}, false);
        job.password = kAnaPassword;
        job.renderingPath = dir + "/temp.html";
        return job;
    }

    // Progress is kept on the fixture, so in a test that signs twice, marks and errors from the
    // first run remain unless reset.
    SigningResult Sign(const SigningJob& job, int chain = kAna) {
        return RunSigningProcedure(*Env().services.signatureService(), Chain(chain), job, progress);
    }

    bridge::OwnedList chains;
    std::string dir;
    RecordedProgress progress;
};

TEST_F(SigningProcedureTest, EnvelopingSignatureWithTimestampVerifiesInOpenSsl) {
    const std::string doc = Document("carta.txt", "Una carta que firmar.\n");
    const std::string out = dir + "/carta.slc";
    const SigningResult result = Sign(NewJob(doc, out));
    EXPECT_EQ(result.status, SigningStatus::Signed);
    EXPECT_TRUE(result.timestamped);
    // Every row of an enveloping, time-stamped signature ends Done, and no error is reported.
    for (int row : {kRowStatus, kRowAuthentication, kRowSignature, kRowTimestamp, kRowSaving})
        EXPECT_EQ(progress.At(row), Mark::Done) << row;
    EXPECT_TRUE(progress.errors.empty());
    std::string why;
    // OpenSslVerifies leaves the extracted content beside the file with a .content suffix, which
    // must equal the document.
    ASSERT_TRUE(OpenSslVerifies(out, {}, &why)) << why;
    EXPECT_EQ(ReadFile(out + ".content"), ReadFile(doc));
    // One signer gives exactly one time-stamp token, and that token verifies.
    const TokenCheck tokens = CheckTimestampTokens(out);
    EXPECT_EQ(tokens.tokens, 1);
    EXPECT_EQ(tokens.verified, 1) << tokens.detail;
    // The interpretable rendering names the signer.
    EXPECT_TRUE(result.rendered);
    // The rendering is written to the job's renderingPath.
    EXPECT_NE(ReadFile(dir + "/temp.html").find("Ana Firmante"), std::string::npos);
}

TEST_F(SigningProcedureTest, DetachedSignatureVerifiesWithTheOriginalAndCopiesIt) {
    const std::string doc = Document("factura.xml", "<factura>1</factura>\n");
    SigningJob job = NewJob(doc, dir + "/factura.p7s");
    // Detached means the .p7s holds only signatures, so openssl is given the document as well.
    job.enveloping = false;
    job.originalCopyPath = dir + "/copia/factura.xml";
    // The copy folder is created first; the copy is expected inside it.
    fs::create_directories(dir + "/copia");
    const SigningResult result = Sign(job);
    ASSERT_EQ(result.status, SigningStatus::Signed);
    std::string why;
    EXPECT_TRUE(OpenSslVerifies(dir + "/factura.p7s", doc, &why)) << why;
    EXPECT_EQ(ReadFile(job.originalCopyPath), ReadFile(doc));
    EXPECT_EQ(CheckTimestampTokens(dir + "/factura.p7s").verified, 1);
    // The same path as the document: no copy is written over it.
    job.originalCopyPath = doc;
    // A new output path leaves the first signature intact while the copy path equals the document.
    job.outputPath = dir + "/otra.p7s";
    EXPECT_EQ(Sign(job).status, SigningStatus::Signed);
    EXPECT_TRUE(OpenSslVerifies(dir + "/otra.p7s", doc, &why)) << why;
}

TEST_F(SigningProcedureTest, ExtendingAddsASecondSigner) {
    const std::string doc = Document("acta.txt", "Acta de la reunión.\n");
    const std::string slc = dir + "/acta.slc";
    ASSERT_EQ(Sign(NewJob(doc, slc)).status, SigningStatus::Signed);
    SigningJob second = NewJob(doc, slc);
    // Extending reads existingSignedFile and writes to outputPath, here the same file. The .slc
    // ends with two signers, each with its own verified token, and unchanged content.
    second.extending = true;
    second.existingSignedFile = slc;
    second.password = kBeaPassword;
    ASSERT_EQ(Sign(second, kBea).status, SigningStatus::Signed);
    std::string why;
    ASSERT_TRUE(OpenSslVerifies(slc, {}, &why)) << why;
    EXPECT_EQ(SignerCount(slc), 2);
    EXPECT_EQ(ReadFile(slc + ".content"), ReadFile(doc));
    EXPECT_EQ(CheckTimestampTokens(slc).verified, 2);

    // A detached pair extended in place.
    SigningJob detached = NewJob(doc, dir + "/acta.p7s");
    detached.enveloping = false;
    ASSERT_EQ(Sign(detached).status, SigningStatus::Signed);
    // For the detached pair, the document is the .p7s itself and its original is given separately.
    // The copy path equals the document, so no copy is written over anything.
    SigningJob pair = NewJob(dir + "/acta.p7s", dir + "/acta.p7s");
    pair.enveloping = false;
    pair.extending = true;
    pair.detachedPairGiven = true;
    pair.detachedOriginal = doc;
    pair.originalCopyPath = pair.document;
    pair.password = kBeaPassword;
    ASSERT_EQ(Sign(pair, kBea).status, SigningStatus::Signed);
    ASSERT_TRUE(OpenSslVerifies(dir + "/acta.p7s", doc, &why)) << why;
    EXPECT_EQ(SignerCount(dir + "/acta.p7s"), 2);
}

TEST_F(SigningProcedureTest, InterpretableOutputIsReadBackByTheEngine) {
    const std::string doc = Document("nota.txt", "Nota interpretable.\n");
    SigningJob job = NewJob(doc, dir + "/nota.htm");
    // The interpretable result goes to interpretableOutputPath only; nothing is written at
    // outputPath.
    job.interpretable = true;
    job.interpretableOutputPath = dir + "/nota_intrp.htm";
    ASSERT_EQ(Sign(job).status, SigningStatus::Signed);
    bridge::Owned<bridge::Signature::Data::SignedData> read;
    ASSERT_EQ(Env().services.signatureService()->readSignedData(
                  platform::Utf8ToUtf16(job.interpretableOutputPath), bridge::Into(read)),
              bridge::kSuccess);
    // The engine recognises the interpretable output as an HTML S/MIME signature.
    EXPECT_TRUE(read->isHtmlSmime());
    EXPECT_FALSE(fs::exists(dir + "/nota.htm"));
}

TEST_F(SigningProcedureTest, PdfSignedInThePdfPassesPdfsig) {
    const std::string doc = Document("contrato.pdf", bridge::test::TinyPdf());
    SigningJob job = NewJob(doc, dir + "/contratoSigned.pdf");
    // Signing inside the PDF writes a new PDF at outputPath and leaves the source unchanged.
    // result.data tests false, and the time-stamp row is never touched.
    job.pdfSignature = true;
    const SigningResult result = Sign(job);
    ASSERT_EQ(result.status, SigningStatus::Signed);
    EXPECT_FALSE(result.data);
    EXPECT_EQ(progress.At(kRowTimestamp), Mark::Pending);
    const std::string report = PdfsigReport(job.outputPath);
    // pdfsig must report the embedded signature as valid.
    EXPECT_NE(report.find("Signature is Valid"), std::string::npos) << report;
    EXPECT_EQ(ReadFile(doc), bridge::test::TinyPdf());
}

TEST_F(SigningProcedureTest, FailedTimestampStillSavesARealSignatureAndSaysSo) {
    const std::string doc = Document("aviso.txt", "Sin sello.\n");
    SigningJob job = NewJob(doc, dir + "/aviso.slc");
    // With this responder name the time stamp fails. The signature is still saved and verifies,
    // with one signer and no token.
    job.responderName = "Sin Servicio";
    const SigningResult result = Sign(job);
    EXPECT_EQ(result.status, SigningStatus::SignedWithoutTimestamp);
    EXPECT_EQ(progress.At(kRowTimestamp), Mark::Failed);
    EXPECT_EQ(progress.At(kRowSaving), Mark::Done);
    std::string why;
    ASSERT_TRUE(OpenSslVerifies(job.outputPath, {}, &why)) << why;
    EXPECT_EQ(SignerCount(job.outputPath), 1);
    EXPECT_EQ(CheckTimestampTokens(job.outputPath).tokens, 0);
}

TEST_F(SigningProcedureTest, FailuresAreMarkedAndNothingIsSaved) {
    struct Case {
        const char* name;
        bool missingDocument;
        int chain;
        const char* password;
        int failedRow;
        int message;
    };
    // Each row gives what breaks, the row that must end Failed and the message id. That message
    // must be reported once, with a nonzero code, and no output file may appear.
    const Case cases[] = {
        {"missing document", true, kAna, kAnaPassword, kRowAuthentication, kMessageInitFailed},
        {"wrong password, provisional chain", false, kProvisional, "no-es", kRowSignature,
         kMessageAddFailed},
        {"wrong password, time-stamped", false, kAna, "no-es", kRowSignature, kMessageAddFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets marks and errors between cases, since one fixture runs the whole table.
        progress = {};
        // A path that is never written stands for the missing document.
        const std::string doc =
            c.missingDocument ? dir + "/no-existe.txt" : Document("doc.txt", "texto\n");
        SigningJob job = NewJob(doc, dir + "/salida.slc");
        job.password = c.password;
        const SigningResult result = Sign(job, c.chain);
        EXPECT_EQ(result.status, SigningStatus::NotSigned);
        EXPECT_EQ(progress.At(c.failedRow), Mark::Failed);
        ASSERT_EQ(progress.errors.size(), 1u);
        EXPECT_EQ(progress.errors[0].first, c.message);
        EXPECT_NE(progress.errors[0].second, 0);
        EXPECT_FALSE(fs::exists(job.outputPath));
    }
}

// The provisional chain is reported as self-signed. It signs without a time stamp, and the
// time-stamp row stays untouched.
TEST_F(SigningProcedureTest, ProvisionalChainSignsWithoutTimestamp) {
    const std::string doc = Document("borrador.txt", "Borrador.\n");
    SigningJob job = NewJob(doc, dir + "/borrador.slc");
    job.password = kProvisionalPassword;
    const SigningResult result = Sign(job, kProvisional);
    EXPECT_TRUE(result.selfSigned);
    EXPECT_EQ(result.status, SigningStatus::Signed);
    EXPECT_EQ(progress.At(kRowTimestamp), Mark::Pending);
    EXPECT_EQ(CheckTimestampTokens(job.outputPath).tokens, 0);
}

// An empty name picks the default for the mode given by the second argument; any other name is
// kept as given.
TEST(ResponderName, DefaultsByMode) {
    EXPECT_EQ(ResponderNameFor("", false), "Timestamp Service");
    EXPECT_EQ(ResponderNameFor("", true), "Timestamp Service eFactura");
    EXPECT_EQ(ResponderNameFor("Otro", true), "Otro");
}

} // namespace
