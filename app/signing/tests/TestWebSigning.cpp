// Web signing and identification against the real engine's local servers,
// with curl as the web page (it sends what a browser's fetch() sends), the
// local authority as time-stamp service and upload address, aiosmtpd as
// mail server and a scripted user in the wizard and the certificate list.
// Every published file is checked with openssl.
#include "app/signing/WebIdentificationRequest.h"
#include "app/signing/WebSigningRequest.h"

#include "app/certificates/CCertificateSelection.h"
#include "app/configuration/MailAccounts.h"
#include "app/language/CorvaneIds.h"
#include "app/mail/tests/AiosmtpdServer.h"
#include "app/signing/tests/SigningTestEnvironment.h"
#include "bridge/CryptoService.h"
#include "bridge/web/WebIdentificationService.h"
#include "bridge/web/WebSignatureService.h"
#include "platform/EnvironmentFolders.h"
#include "platform/ListeningSocket.h"
#include "platform/Process.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using namespace signing;
using namespace signingtest;
using namespace ids;

// The page's origin. curl sends it in the Origin header, SetUp writes it to the engine's allowed
// origins, and the identification list's caption includes it.
constexpr const char* kPage = "http://127.0.0.1:3180";

// Port 0 lets the system pick a free loopback port. The socket is released when this returns, and
// 0 means none could be opened.
int FreePort() {
    auto socket = platform::ListeningSocket::ListenLoopback(0, 1);
    return socket ? (*socket)->Port() : 0;
}

std::string Url(int port, const std::string& pathAndQuery) {
    return "http://127.0.0.1:" + std::to_string(port) + pathAndQuery;
}

// The page's request as curl sends it: POST with the page's origin.
std::vector<std::string> PageRequest(const std::string& url, const std::string& body,
                                     const std::string& answer) {
    // -o stores the answer body in a file and -w prints only the HTTP status, which Run hands back
    // through its status argument. --data-binary with @ sends the body file's bytes unchanged.
    return {"curl",
            "-s",
            "-X",
            "POST",
            "-H",
            std::string("Origin: ") + kPage,
            "-H",
            "Content-Type: application/octet-stream",
            "--data-binary",
            "@" + body,
            "-o",
            answer,
            "-w",
            "%{http_code}",
            "--max-time",
            "60",
            url};
}

class WebSigning : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Env().ready);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = Env().home + "/web/" + test->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The origin of the test page, read by the servers at every start.
        static const bool allowed = [] {
            // The static initialiser runs once per process even though SetUp runs for every test.
            // Opening in append mode keeps the file's other properties.
            std::ofstream(Env().home + "/jre/engine.properties", std::ios::app)
                << "web.allowed.origins = " << kPage << "\n";
            return true;
        }();
        ASSERT_TRUE(allowed);
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
        ASSERT_TRUE(owner.CreateModeless().ok());
        // The uploads the local authority received; UploadCount reads them.
        uploads = Env().authorityData + "/uploads";
    }
    void TearDown() override {
        // Only servers a test started, marked by a nonzero port, are finished.
        if (auto* server = bridge::getWebSignatureService(); server && signingPort)
            server->finish();
        if (auto* server = bridge::getWebIdentificationService(); server && identificationPort)
            server->finish();
    }

    // Starts the signature server and has the page send a document.
    void PageSends(const std::string& name, const std::string& content, const std::string& query) {
        // Each test uses a fresh port. 202 is the status the page must get back for an accepted
        // document.
        signingPort = FreePort();
        ASSERT_EQ(bridge::getWebSignatureService()->start(signingPort), bridge::kSuccess);
        WriteFile(dir + "/body", content);
        std::string status;
        signingtest::Run(PageRequest(Url(signingPort, "/sign?name=" + name + query), dir + "/body",
                                     dir + "/answer"),
                         &status);
        ASSERT_EQ(status, "202") << ReadFile(dir + "/answer");
    }

    // The scripted user in the wizard: the web document page (looked at by
    // check), Ana's certificate, her password, the proposed output, "Finalizar".
    void UserSigns(std::function<void(ui::Dialog&)> check = {}) {
        backend.On(IDD_SIGN_WIZARD).Do([this, check](ui::Dialog& shown) {
            // The cast relies on the sign wizard dialog being a CWizardDlgFirma. Each ASSERT
            // checks that the wizard reached the page the next action expects; a failing ASSERT
            // returns only from this lambda.
            auto& wizard = static_cast<CWizardDlgFirma&>(shown);
            ASSERT_EQ(wizard.CurrentPage(), IDD_WEB_DOCUMENT_PAGE);
            if (check)
                check(*wizard.Page(IDD_WEB_DOCUMENT_PAGE));
            wizard.UserClick(IDC_SIGN_NEXT);
            ASSERT_EQ(wizard.CurrentPage(), IDD_SIGN_CERTIFICATE_PAGE);
            // Selects the store's chain at index kAna in the certificate list.
            wizard.Page(IDD_SIGN_CERTIFICATE_PAGE)->UserSelect(IDC_SIGN_CERTIFICATES, kAna);
            wizard.UserClick(IDC_SIGN_NEXT);
            wizard.Page(IDD_SIGN_PASSWORD_PAGE)->UserEdit(IDC_SIGN_PASSWORD, kAnaPassword);
            wizard.UserClick(IDC_SIGN_NEXT);
            ASSERT_EQ(wizard.CurrentPage(), IDD_SIGN_OUTPUT_PAGE);
            // The click on the output page performs the signing; the next click closes the end
            // page.
            wizard.UserClick(IDC_SIGN_NEXT); // signs
            ASSERT_EQ(wizard.CurrentPage(), IDD_SIGN_END_PAGE);
            wizard.UserClick(IDC_SIGN_NEXT);
        });
    }

    // The lambda argument always answers true here.
    WebSigningOutcome Serve() {
        return ServeSigningRequest(
            owner, Env().services, *bridge::getWebSignatureService(), [] { return true; },
            Context());
    }

    // Only home is set; the rest of the context keeps its defaults.
    SigningWizardContext Context() {
        SigningWizardContext context;
        context.home = Env().home;
        return context;
    }

    // The upload files the authority kept since the test began.
    int UploadCount() const {
        // Counts upload-1.body, upload-2.body and so on up to the first missing number, so the
        // result covers every upload kept so far. Tests compare it with a count taken before the
        // page sends.
        int count = 0;
        while (fs::exists(uploads + "/upload-" + std::to_string(count + 1) + ".body"))
            ++count;
        return count;
    }

    // The name is appended directly to the folder string.
    std::string Temp(const std::string& name) { return platform::TemporaryFolder().value() + name; }

    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
    ui::Dialog owner{ui::DialogTemplate{}};
    std::string dir;
    std::string uploads;
    int signingPort = 0;
    int identificationPort = 0;
};

TEST_F(WebSigning, PlainDocumentWrittenToTempSignedAndPublished) {
    const std::string document = "%PDF-1.4\ninforme anual\n";
    const int before = UploadCount();
    // The query asks for publishing to the authority's upload address and carries a URL-encoded
    // cookie.
    PageSends("informe.pdf", document,
              "&sendTo=" + Env().authority->Admin() + "upload&cookie=sesion%3D42&format=raw");
    UserSigns([&](ui::Dialog& page) {
        EXPECT_EQ(page.Text(IDC_WEB_SIGNER), "");
        EXPECT_FALSE(page.IsEnabled(IDC_WEB_SIGNER_DETAILS));
        EXPECT_EQ(page.Text(IDC_WEB_DOCUMENT), "informe.pdf");
        EXPECT_EQ(page.Text(IDC_WEB_ORIGIN), kPage);
        // The document sent by the page is already written to the temporary folder when the wizard
        // shows it.
        EXPECT_EQ(ReadFile(Temp("informe.pdf")), document);
    });
    ::testing::internal::CaptureStdout();
    const WebSigningOutcome outcome = Serve();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(outcome, WebSigningOutcome::Published) << printed;
    EXPECT_TRUE(backend.ScriptLeft().empty());
    // The cookie travels, but never into a diagnostic line.
    EXPECT_EQ(printed.find("sesion"), std::string::npos) << printed;
    EXPECT_NE(printed.find(Temp("informe.slc")), std::string::npos) << printed;
    const auto& cursors = backend.CursorHistory();
    // The busy cursor appeared at some point while serving.
    EXPECT_NE(std::find(cursors.begin(), cursors.end(), ui::Cursor::AppStarting), cursors.end());

    ASSERT_EQ(UploadCount(), before + 1);
    const std::string upload = uploads + "/upload-" + std::to_string(before + 1);
    // The %3D in the query arrives decoded, as cookie: sesion=42 in the upload's headers.
    EXPECT_NE(ReadFile(upload + ".headers").find("cookie: sesion=42"), std::string::npos);
    // The upload body is the signed file itself; it is copied to a .slc so openssl can check it.
    fs::copy_file(upload + ".body", dir + "/published.slc");
    std::string why;
    ASSERT_TRUE(OpenSslVerifies(dir + "/published.slc", {}, &why)) << why;
    EXPECT_EQ(ReadFile(dir + "/published.slc.content"), document);
    EXPECT_EQ(CheckTimestampTokens(dir + "/published.slc").verified, 1);
}

// contrato.slc signed with the store's chain index, as a page would send it.
std::string SignedContract(const std::string& dir, int chain, const char* password) {
    // Runs the real signing procedure with a progress that turns any reported error into a test
    // failure, then returns the signed bytes.
    const std::string original = dir + "/contrato.txt";
    WriteFile(original, "Contrato de servicios.\n");
    bridge::OwnedList chains;
    EXPECT_EQ(Env().services.storeService()->getPrivateKeyCertificateChains(chains.out()),
              bridge::kSuccess);
    SigningJob job;
    job.document = original;
    job.outputPath = job.interpretableOutputPath = dir + "/contrato.slc";
    job.responderName = ResponderNameFor({}, false);
    job.password = password;
    job.renderingPath = dir + "/temp.html";
    struct Quiet : SigningProgress {
        void SetMark(int, Mark) override {}
        void ReportError(int message, int code) override {
            ADD_FAILURE() << "message " << message << " code " << code;
        }
        void StepDone() override {}
    } quiet;
    const auto* signer = chains.at<bridge::Certificate::Chain::PrivateKeyCertificateChain>(chain);
    EXPECT_NE(signer, nullptr);
    EXPECT_NE(RunSigningProcedure(*Env().services.signatureService(), *signer, job, quiet).status,
              SigningStatus::NotSigned);
    return ReadFile(dir + "/contrato.slc");
}

TEST_F(WebSigning, SignedFileWithValidSignatureShowsSignerAndIsExtended) {
    const std::string contract = SignedContract(dir, kBea, kBeaPassword);
    // The folder is removed first, so its contents and permissions are checked as this test
    // creates them.
    fs::remove_all(WebDocumentsFolder(Env().home));
    PageSends("contrato.slc", contract, "");
    UserSigns([&](ui::Dialog& page) {
        // A valid signature fills in the signer, enables its details and shows the name of the
        // contained document.
        EXPECT_EQ(page.Text(IDC_WEB_SIGNER), "Bea Firmante");
        EXPECT_TRUE(page.IsEnabled(IDC_WEB_SIGNER_DETAILS));
        EXPECT_EQ(page.Text(IDC_WEB_DOCUMENT), "contrato.txt");
        // "Guardar documento": a copy, which becomes the document shown.
        backend.SetNextFileAnswer(dir + "/copia.txt");
        page.UserClick(IDC_WEB_SAVE_DOCUMENT);
        EXPECT_EQ(ReadFile(dir + "/copia.txt"), "Contrato de servicios.\n");
        EXPECT_EQ(page.Text(IDC_WEB_DOCUMENT), "copia.txt");
    });
    EXPECT_EQ(Serve(), WebSigningOutcome::SignedOnly);
    // The content under the home, in its own private folder.
    const std::string content = WebDocumentsFolder(Env().home) + "/contrato.txt";
    EXPECT_EQ(ReadFile(content), "Contrato de servicios.\n");
    // Only the owner's bits may be set on the folder that holds extracted content.
    EXPECT_EQ(fs::status(WebDocumentsFolder(Env().home)).permissions() & fs::perms::all,
              fs::perms::owner_all);
    std::string why;
    ASSERT_TRUE(OpenSslVerifies(Temp("contrato.slc"), {}, &why)) << why;
    // The page's file is extended in the temporary folder, with Ana's signature beside Bea's.
    EXPECT_EQ(SignerCount(Temp("contrato.slc")), 2);
    // A valid signed file shows no message box.
    EXPECT_TRUE(backend.Messages().empty());
}

TEST_F(WebSigning, SignedFileWithInvalidSignatureSaysSoAndIsStillExtended) {
    // The provisional chain builds to no trust anchor: its signature does not verify.
    const std::string contract = SignedContract(dir, kProvisional, kProvisionalPassword);
    fs::remove_all(WebDocumentsFolder(Env().home));
    PageSends("contrato.slc", contract, "");
    UserSigns([&](ui::Dialog& page) {
        EXPECT_EQ(page.Text(IDC_WEB_SIGNER), "Provisional Pendiente");
        // With an invalid signature the signer is still named, but details stay disabled and the
        // page shows the signed file itself. One message box appears and no content is extracted.
        EXPECT_FALSE(page.IsEnabled(IDC_WEB_SIGNER_DETAILS));
        EXPECT_EQ(page.Text(IDC_WEB_DOCUMENT), "contrato.slc");
    });
    EXPECT_EQ(Serve(), WebSigningOutcome::SignedOnly);
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_EQ(backend.Messages()[0].request.text, "La firma no es correcta.");
    EXPECT_FALSE(fs::exists(WebDocumentsFolder(Env().home) + "/contrato.txt"));
    // Ana's signature added beside the provisional one (whose chain openssl
    // cannot build either: -noverify).
    const std::string extended = Temp("contrato.slc");
    // -noverify skips the chain check, but the command must still succeed and extract the content.
    EXPECT_EQ(signingtest::Run({"openssl", "cms", "-verify", "-noverify", "-binary", "-inform",
                                "DER", "-in", extended, "-out", extended + ".content", "-signer",
                                extended + ".signers"}),
              0);
    EXPECT_EQ(SignerCount(extended), 2);
    EXPECT_EQ(ReadFile(extended + ".content"), "Contrato de servicios.\n");
}

TEST_F(WebSigning, EmptyDestinationIsSignedButNotPublished) {
    const int before = UploadCount();
    // An empty query gives no destination. The file is signed in the temporary folder and no
    // upload happens.
    PageSends("nota.txt", "Nota.\n", "");
    UserSigns();
    EXPECT_EQ(Serve(), WebSigningOutcome::SignedOnly);
    EXPECT_TRUE(fs::exists(Temp("nota.slc")));
    EXPECT_EQ(UploadCount(), before);
}

TEST_F(WebSigning, MailAndWebConnectMailFirstAndSendOnce) {
    fs::create_directories(dir + "/smtp");
    // STARTTLS with the authority's server certificate (127.0.0.1), which
    // the home trusts: the engine logs in only over TLS.
    const std::string data = Env().authorityData;
    // The SMTP server presents the TLS certificate followed by its issuer.
    WriteFile(dir + "/smtp-chain.pem",
              ReadFile(data + "/tls.pem") + ReadFile(data + "/issuing.pem"));
    mail::testing::AiosmtpdServer smtp(dir + "/smtp", "firma@example.es", "clave-smtp",
                                       dir + "/smtp-chain.pem", data + "/tls.key");
    ASSERT_NE(smtp.Port(), 0);
    // The engine reads this mail account from email.cfg. The file is removed right after Serve,
    // before any assertion can end the test, so no other test sees it.
    mail::DocumentMailRecord account;
    account.server = "127.0.0.1:" + std::to_string(smtp.Port());
    account.address = "firma@example.es";
    account.userName = "firma@example.es";
    account.password = "clave-smtp";
    ASSERT_TRUE(mail::WriteDocumentMailRecordFile(Env().home + "/jre/email.cfg", account).ok());
    const int before = UploadCount();
    PageSends("acta.txt", "Acta.\n",
              "&sendTo=" + Env().authority->Admin() + "upload&via=http,mail");
    UserSigns();
    ::testing::internal::CaptureStdout();
    const WebSigningOutcome outcome = Serve();
    const std::string printed = ::testing::internal::GetCapturedStdout();
    fs::remove(Env().home + "/jre/email.cfg");
    EXPECT_EQ(outcome, WebSigningOutcome::Published) << printed;
    const size_t mailLine = printed.find("mail connection to " + account.server + ": 0");
    const size_t webLine = printed.find("web connection to ");
    ASSERT_NE(mailLine, std::string::npos) << printed;
    ASSERT_NE(webLine, std::string::npos) << printed;
    EXPECT_LT(mailLine, webLine);
    EXPECT_EQ(UploadCount(), before + 1);
    EXPECT_EQ(smtp.MessageCount(), 0);
}

TEST_F(WebSigning, CancelledWizardNeitherPublishesNorAnswers) {
    const int before = UploadCount();
    PageSends("borrador.txt", "Borrador.\n", "&sendTo=" + Env().authority->Admin() + "upload");
    // Cancel closes the wizard immediately.
    backend.On(IDD_SIGN_WIZARD).Click(IDCANCEL);
    EXPECT_EQ(Serve(), WebSigningOutcome::NotSigned);
    EXPECT_EQ(UploadCount(), before);
    EXPECT_TRUE(fs::exists(Temp("borrador.txt"))); // stays in the temporary folder
    // The first Serve consumed the request, so nothing is left to serve.
    EXPECT_EQ(Serve(), WebSigningOutcome::NoRequest);
}

// Identification: the page waits for its answer while the user chooses.
class WebIdentification : public WebSigning {
protected:
    // Starts the identification server, a page that asks, and one turn.
    IdentificationTurn PageAsksAndUserActs() {
        // Each call starts the server on a fresh port. curl runs as a separate process, so this
        // thread can serve while the page waits for its answer.
        identificationPort = FreePort();
        auto* server = bridge::getWebIdentificationService();
        EXPECT_EQ(server->start(identificationPort), bridge::kSuccess);
        // The identification request carries an empty body.
        WriteFile(dir + "/empty", "");
        auto page = platform::Process::Start(
            PageRequest(Url(identificationPort, "/identify"), dir + "/empty", dir + "/answer"));
        EXPECT_TRUE(page.ok());
        // Until the petition has arrived.
        CCertificateSelection list(Env().services);
        IdentificationTurn turn;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polls every 50 ms for up to 30 seconds until a turn is answered. An unanswered turn
        // means the petition has not arrived yet.
        while (!turn.answered && std::chrono::steady_clock::now() < deadline) {
            turn = ServeIdentificationRequest(owner, Env().services, *server, list,
                                              [] { return true; });
            if (!turn.answered)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Waiting for curl ensures the answer file is complete before the tests read it.
        if (page.ok())
            (void)page->Wait();
        return turn;
    }
};

TEST_F(WebIdentification, CancelledInTheListAnswersAnEmptyIdentifier) {
    // The list is titled with the page's origin. Closing it answers an empty identifier and an
    // empty body, with no message box.
    backend.On(IDD_CERTIFICATE_SELECTION).Do([this](ui::Dialog& list) {
        EXPECT_EQ(list.Caption(), "Certificado para identificación web - " + std::string(kPage));
        list.UserClick(IDC_CLOSE);
    });
    const IdentificationTurn turn = PageAsksAndUserActs();
    EXPECT_TRUE(turn.answered);
    EXPECT_EQ(turn.identifier, "");
    EXPECT_EQ(ReadFile(dir + "/answer"), "");
    EXPECT_TRUE(backend.Messages().empty());
}

TEST_F(WebIdentification, ProvenCertificateAnswersItsIdentifier) {
    struct Case {
        const char* password;
        const char* expected;
    } cases[] = {{kAnaPassword, "id-ana"}, {"not-hers", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        // Each case scripts the list and the password dialog again, because each scripted visit is
        // used once.
        backend.On(IDD_CERTIFICATE_SELECTION).Select(IDC_CERT_LIST, kAna).Click(IDC_CERT_ACTION);
        backend.On(IDD_CERTIFICATE_PASSWORD).Type(IDC_CERT_PASSWORD_EDIT, c.password).Click(IDOK);
        const IdentificationTurn turn = PageAsksAndUserActs();
        EXPECT_TRUE(turn.answered);
        EXPECT_EQ(turn.identifier, c.expected);
        EXPECT_EQ(ReadFile(dir + "/answer"), c.expected);
        // The server is finished and the port reset inside the loop, so the next case starts a new
        // server and TearDown does not finish it a second time.
        bridge::getWebIdentificationService()->finish();
        identificationPort = 0;
    }
    EXPECT_TRUE(backend.Messages().empty());
}

} // namespace
