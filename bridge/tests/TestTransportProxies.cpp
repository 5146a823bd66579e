// Transport proxies against real peers: the local authority serving (its
// upload address over HTTP, the published update files over HTTPS) and an
// SMTP server with a login (aiosmtpd under Debian's python3).

#include "AuthorityServer.h"
#include "EngineTestSupport.h"
#include "TestFiles.h"
#include "TestPki.h"

#include "bridge/CryptoService.h"
#include "bridge/ServiceClasses.h"

#include "platform/ApplicationHome.h"
#include "platform/Environment.h"
#include "platform/Process.h"
#include "platform/ProcessCapture.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace bridge;
using namespace bridge::test;
using Signature::Data::SignedData;
using Transport::TransportSignatureService;
using Transport::Data::HttpSignatureConfiguration;
using Transport::Data::MailSignatureConfiguration;

namespace fs = std::filesystem;

namespace {

// A wide text from the bridge as UTF-8; frees it. "(none)" for nullptr.
std::string Take(char16_t* text) {
    if (text == nullptr)
        return "(none)";
    std::string out = platform::Utf16ToUtf8(text);
    // The text is freed once converted, so a pointer passed to Take must not be used again. Each
    // getter's result is therefore taken exactly once.
    std::free(text);
    return out;
}

// A loopback port where nothing listens (it was free a moment ago).
int DeadPort() {
    // Binding to port 0 lets the kernel pick a free loopback port, and getsockname reads the
    // number back. The socket is closed without ever listening, so a connection to that port is
    // refused.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    // sin_port is stored in network byte order, hence ntohs.
    return ntohs(a.sin_port);
}

// A child server (the SMTP server of the mail test), ended with SIGTERM when
// this object goes; `timeout` ends it anyway after two minutes should the test
// process die first.
class ServerProcess {
public:
    ServerProcess(const std::vector<std::string>& command, const fs::path& log) {
        // The command becomes the arguments of timeout, so the process id kept and signalled later
        // belongs to timeout, not to the server directly.
        std::vector<std::string> args = {"timeout", "120"};
        args.insert(args.end(), command.begin(), command.end());
        // The server's output is written to the log, truncated on each run. O_CLOEXEC keeps the
        // descriptor out of programs this process starts later, and the parent's copy is closed
        // right after Start.
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        platform::StartOptions options;
        options.outputDescriptor = fd;
        auto started = platform::Process::Start(args, options);
        ::close(fd);
        // If Start fails, m_process stays empty and the destructor does nothing. The test then
        // notices because no port file ever appears.
        if (started)
            m_process.emplace(std::move(*started));
    }
    ~ServerProcess() {
        // Only a started process with a positive id is signalled, and Wait reaps it so no zombie
        // outlasts the test.
        if (!m_process || m_process->Id() <= 0)
            return;
        ::kill(m_process->Id(), SIGTERM);
        (void)m_process->Wait();
    }

private:
    std::optional<platform::Process> m_process;
};

class TransportProxies : public testing::Test {
protected:
    void SetUp() override {
        // Without the authority program there is no server to test against, so every test of this
        // fixture skips.
        if (!fs::exists(BRIDGE_AUTHORITY_COMMAND))
            GTEST_SKIP() << "the local authority is not built";
        ASSERT_NE(OpenTestSession(), nullptr);
        m_home = TestHome();
        m_dir = fs::path(m_home) / "transport";
        fs::create_directories(m_dir);
        AuthoritySigner issued = IssueFromAuthority(m_home); // also trusts its root
        ASSERT_TRUE(issued.available);
        m_data = m_home + "/authority-data";
        // The server runs over the authority's data folder, which also holds the upload and TLS
        // files read later. The test aborts if the server never becomes ready.
        m_authority = std::make_unique<AuthorityServer>(BRIDGE_AUTHORITY_COMMAND, m_data,
                                                        m_dir / "authority.log");
        ASSERT_TRUE(m_authority->ready());

        m_signatures.reset(getSignatureService("Kelvora", "bridge tests 1.0"));
        ASSERT_NE(m_signatures, nullptr);
        m_store.reset(
            getCertificateStoreService(issued.signer.password, issued.signer.p12, "PKCS12"));
        ASSERT_NE(m_store, nullptr);
        ProxyList* chains = nullptr;
        ASSERT_EQ(m_store->getPrivateKeyCertificateChains(&chains), kSuccess);
        auto* chain = static_cast<Certificate::Chain::PrivateKeyCertificateChain*>(chains->front());
        // SetUp signs one small text once. m_signed is what every send uploads, and m_signedBytes
        // is its saved form, the exact bytes the server must receive.
        const std::string text = "nota firmada para publicar\n";
        SignedData* data = nullptr;
        ASSERT_EQ(m_signatures->initSignedData(text.data(), text.size(), u"nota.txt", &data),
                  kSuccess);
        m_signed.reset(data);
        Signature::Chain::SignatureCertificateChain* signature = nullptr;
        // The chain stays in the proxy list until the signature has been added. The signature
        // proxy returned is not needed and is deleted at once.
        EXPECT_EQ(m_signed->addSignature(chain, issued.signer.password, &signature), kSuccess);
        delete signature;
        DeleteProxyList(&chains);
        const fs::path file = m_dir / "nota.txt.slc";
        ASSERT_EQ(m_signatures->saveSignedData(m_signed.get(), Wide(file)), kSuccess);
        m_signedBytes = ReadFile(file);

        // The transport service is built over m_signatures. Members are destroyed in reverse
        // declaration order, so m_transport goes before the signature service it uses.
        m_transport.reset(getTransportSignatureService(m_signatures.get()));
        ASSERT_NE(m_transport, nullptr);
    }

    std::string Upload() const { return m_authority->Admin() + "upload"; }
    // path: from the first "/" on.
    std::string Published(const std::string& path) const {
        // The path's leading slash is dropped before appending. For example, "/security/x" becomes
        // Subscribers() followed by "security/x".
        return m_authority->Subscribers() + path.substr(1);
    }
    // The server numbers uploads from 1 in arrival order. For example, the second send's body is
    // uploads/upload-2.body and its headers are in upload-2.headers.
    fs::path Uploaded(int n, const char* ext) const {
        return fs::path(m_data) / "uploads" / ("upload-" + std::to_string(n) + ext);
    }
    void Settings(const std::string& lines) const {
        // Overwrites the engine settings file in the test home. An empty string clears whatever an
        // earlier call wrote.
        std::ofstream(fs::path(m_home) / "jre/engine.properties") << lines;
    }

    std::string m_home;
    std::string m_data;
    fs::path m_dir;
    std::unique_ptr<AuthorityServer> m_authority;
    std::unique_ptr<Signature::SignatureService> m_signatures;
    std::unique_ptr<Certificate::CertificateStoreService> m_store;
    std::unique_ptr<SignedData> m_signed;
    std::string m_signedBytes;
    std::unique_ptr<TransportSignatureService> m_transport;
};

TEST_F(TransportProxies, SendDeliversTheSignedFileAndCookieAndKeepsTheAnswer) {
    struct Case {
        const char* name;
        std::string query;
        std::string cookie;
        bool sent;
        std::string answer;
    };
    // The authority answers "0" plus the upload's name. The status and answer query parameters
    // make it refuse with 503 and the given text, which the configuration must still keep as the
    // response while send returns false.
    const Case cases[] = {
        {"with cookie", "", "JSESSIONID=7f; sello=web", true, "0 upload-1"},
        {"empty cookie is not set", "", "", true, "0 upload-2"},
        {"refused", "?status=503&answer=3%20ocupado", "x=1", false, "3 ocupado"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string url = Upload() + c.query;
        // Each case connects afresh with its own cookie, using the "raw" send format.
        ASSERT_EQ(m_transport->connectHttp(url, c.cookie, "raw"), kSuccess) << c.name;
        HttpSignatureConfiguration* configuration = m_transport->httpConfiguration();
        ASSERT_NE(configuration, nullptr) << c.name;
        EXPECT_EQ(Take(configuration->getUrl()), url) << c.name;
        // n grows for every case, the refused one included, so the third case still reads
        // upload-3. The server records a body even when it answers 503.
        EXPECT_EQ(m_transport->send(m_signed.get(), url), c.sent) << c.name;
        EXPECT_EQ(Take(configuration->getResponse()), c.answer) << c.name;
        EXPECT_EQ(m_transport->disconnect(), kSuccess) << c.name;
        ++n;
        EXPECT_EQ(ReadFile(Uploaded(n, ".body")), m_signedBytes) << c.name;
        // The expected content type names the attachment after the saved file, nota.txt.slc, and
        // the cookie line carries exactly the case's cookie text.
        EXPECT_EQ(ReadFile(Uploaded(n, ".headers")),
                  "cookie: " + c.cookie +
                      "\ncontent-type: application/pkcs7-mime; smime-type=signed-data; "
                      "name=\"nota.txt.slc\"\n")
            << c.name;
    }
}

TEST_F(TransportProxies, ReceiveOverHttpsGivesThePublishedVersionSigned) {
    const std::string url = Published("/security/recursos/updates/serial.slc");
    // connect is given a configuration holding only the URL, which exercises the generic path
    // instead of connectHttp.
    auto configuration =
        std::unique_ptr<HttpSignatureConfiguration>(HttpSignatureConfiguration::New());
    ASSERT_EQ(configuration->setUrl(url), kSuccess);
    ASSERT_EQ(m_transport->connect(configuration.get()), kSuccess);
    SignedData* received = nullptr;
    ASSERT_EQ(m_transport->receive(&received), kSuccess);
    ASSERT_NE(received, nullptr);
    // owned takes over the received data, so it is deleted even when an assertion below returns
    // early.
    std::unique_ptr<SignedData> owned(received);
    EXPECT_EQ(m_transport->disconnect(), kSuccess);

    ProxyList* signatures = nullptr;
    ASSERT_EQ(received->getSignatures(&signatures), kSuccess);
    // Exactly one signature is expected, and it must verify against the root that SetUp made
    // trusted.
    ASSERT_EQ(signatures->size(), 1u);
    bool valid = false;
    auto* first = static_cast<Signature::Chain::SignatureCertificateChain*>(signatures->front());
    EXPECT_EQ(first->verify(&valid), kSuccess);
    EXPECT_TRUE(valid);
    DeleteProxyList(&signatures);
    char16_t* name = nullptr;
    ASSERT_EQ(received->getContentFileName(&name), kSuccess);
    EXPECT_EQ(Take(name), "serial.txt");
    const fs::path content = m_dir / "serial.txt";
    ASSERT_EQ(m_signatures->saveSignedContent(received, Wide(content)), kSuccess);
    // The version, then the digest of the updater published beside it.
    const std::string text = ReadFile(content);
    // rfind at position 0 is a prefix test. The fixed text "1.0.0\nsha256=\n" is 14 characters,
    // plus 64 hex digits of a SHA-256, so 78 in all.
    EXPECT_EQ(text.rfind("1.0.0\nsha256=", 0), 0u) << text;
    EXPECT_EQ(text.size(), std::string("1.0.0\nsha256=\n").size() + 64) << text;
}

TEST_F(TransportProxies, ReceiveRefusesAServerTheTrustStoreDoesNotKnow) {
    // An empty trust folder leaves the server's certificate unknown. connectHttp still succeeds,
    // and the refusal only shows when receive fetches.
    const fs::path empty = m_dir / "empty-trust";
    fs::create_directories(empty);
    Settings("truststore.folder=" + empty.string() + "\n");
    ASSERT_EQ(m_transport->connectHttp(Published("/security/recursos/updates/serial.slc")),
              kSuccess);
    // Seeding a non-null value proves that a failing receive writes nullptr, rather than leaving
    // the pointer as it was.
    SignedData* received = reinterpret_cast<SignedData*>(this); // must be emptied
    EXPECT_EQ(m_transport->receive(&received), kOtherFailure);
    EXPECT_EQ(received, nullptr);
    // Clearing the settings restores the default trust store, and a fresh connectHttp then shows
    // the refusal came from the store alone.
    Settings("");
    EXPECT_EQ(m_transport->connectHttp(Published("/security/recursos/updates/serial.slc")),
              kSuccess);
    EXPECT_EQ(m_transport->receive(&received), kSuccess) << "trusted again";
    delete received;
}

TEST_F(TransportProxies, DeadAddressesGiveTheirCodes) {
    const std::string dead = "http://127.0.0.1:" + std::to_string(DeadPort()) + "/upload";
    // connectHttp opens no socket, so it succeeds even against a dead port, and the failure only
    // shows on send and receive.
    EXPECT_EQ(m_transport->connectHttp(dead, "", "raw"), kSuccess) << "HTTP connects per request";
    EXPECT_FALSE(m_transport->send(m_signed.get(), dead));
    SignedData* received = nullptr;
    EXPECT_EQ(m_transport->receive(&received), kOtherFailure);
    EXPECT_EQ(received, nullptr);
    // Mail connects at once, unlike HTTP, so the dead port fails connectMail itself.
    EXPECT_EQ(m_transport->connectMail("127.0.0.1:" + std::to_string(DeadPort()), "u", "p"),
              kOtherFailure);
    EXPECT_FALSE(m_transport->send(m_signed.get(), "destino@example.test"))
        << "a failed connect leaves no channel";
}

TEST(TransportConfigurations, SettersGiveTheirCodes) {
    ASSERT_NE(OpenTestSession(), nullptr);
    struct Case {
        const char* name;
        std::function<int(HttpSignatureConfiguration&)> call;
        int code;
    };
    const Case cases[] = {
        {"url", [](auto& c) { return c.setUrl("https://127.0.0.1/x"); }, kSuccess},
        {"cookie", [](auto& c) { return c.setCookie("a=1; b=2"); }, kSuccess},
        {"cookie with a line break", [](auto& c) { return c.setCookie("a=1\r\nX-Other: 2"); },
         kOtherFailure},
        {"format raw", [](auto& c) { return c.setSendFormat("raw"); }, kSuccess},
        {"format multipart", [](auto& c) { return c.setSendFormat("MULTIPART"); }, kSuccess},
        {"unknown format", [](auto& c) { return c.setSendFormat("zip"); }, kOtherFailure},
    };
    std::unique_ptr<HttpSignatureConfiguration> http(HttpSignatureConfiguration::New());
    ASSERT_NE(http->engineObject(), nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(c.call(*http), c.code) << c.name;
    // No request was made, so the response is an empty text, not a null pointer, which Take would
    // show as "(none)".
    EXPECT_EQ(Take(http->getResponse()), "");

    std::unique_ptr<MailSignatureConfiguration> mail(MailSignatureConfiguration::New());
    ASSERT_NE(mail->engineObject(), nullptr);
    EXPECT_EQ(mail->setSendhost("127.0.0.1:25"), kSuccess);
    EXPECT_EQ(mail->setUser("ana"), kSuccess);
    EXPECT_EQ(mail->setPasword("secreto"), kSuccess);
    EXPECT_EQ(mail->setSendInAttach(2), kSuccess);

    // A default-constructed configuration wraps no engine object. Calls through it fail with
    // kOtherFailure, and connect refuses it just as it refuses nullptr.
    MailSignatureConfiguration empty;
    EXPECT_EQ(empty.setUser("ana"), kOtherFailure) << "no engine object";
    std::unique_ptr<Signature::SignatureService> signatures(
        getSignatureService("Kelvora", "bridge tests 1.0"));
    std::unique_ptr<TransportSignatureService> transport(
        getTransportSignatureService(signatures.get()));
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(transport->connect(nullptr), kOtherFailure);
    EXPECT_EQ(transport->connect(&empty), kOtherFailure);
    // Disconnecting with no channel open is not an error.
    EXPECT_EQ(transport->disconnect(), kSuccess) << "nothing to close";
}

TEST_F(TransportProxies, MailDeliversTheSignedFileAttachedAfterALogin) {
    // The SMTP server script lives in the source tree, which is found through this variable.
    const char* source = std::getenv("CORVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const fs::path spool = m_dir / "smtp";
    fs::create_directories(spool);
    // The login only goes over TLS: the server offers STARTTLS with the
    // authority's certificate for 127.0.0.1 and the issuing CA after it.
    const fs::path chain = m_dir / "smtp-chain.pem";
    WriteFile(chain,
              ReadFile(fs::path(m_data) / "tls.pem") + ReadFile(fs::path(m_data) / "issuing.pem"));
    // The arguments are the spool folder, the user, the password, then the certificate chain and
    // key that enable STARTTLS. The plain server below gets neither chain nor key.
    ServerProcess smtp({"/usr/bin/python3",
                        std::string(source) + "/authority/tests/data/smtp_server.py",
                        spool.string(), "buzon", "clave-correo", chain.string(),
                        (fs::path(m_data) / "tls.key").string()},
                       m_dir / "smtp.log");
    int port = 0;
    // The server writes its port to spool/port once listening. Up to 400 polls at 50 ms wait about
    // 20 seconds, and a missing file leaves port at 0, so the loop keeps waiting.
    for (int i = 0; i < 400 && port == 0; ++i) {
        std::ifstream(spool / "port") >> port;
        if (port == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(port, 0) << ReadFile(m_dir / "smtp.log");
    const std::string host = "127.0.0.1:" + std::to_string(port);

    // Standard error is captured so the engine's trace of the refused login can be checked: it
    // must name the exception but never echo the wrong password.
    testing::internal::CaptureStderr();
    const int refused = m_transport->connectMail(host, "buzon", "clave-equivocada");
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused, kOtherFailure);
    EXPECT_NE(trace.find("CommunicationException"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("clave-equivocada"), std::string::npos) << "the password is never shown";

    ASSERT_EQ(m_transport->connectMail(host, "buzon", "clave-correo"), kSuccess);
    EXPECT_TRUE(m_transport->send(m_signed.get(), "destino@example.test"));
    EXPECT_EQ(m_transport->disconnect(), kSuccess);
    // message-1 is the first message this spool received. The expected envelope gives the sender
    // as the login name at the host address, then the recipient.
    EXPECT_EQ(ReadFile(spool / "message-1.envelope"), "buzon@127.0.0.1\ndestino@example.test\n");
    const std::string message = ReadFile(spool / "message-1.eml");
    EXPECT_NE(message.find("Content-Disposition: attachment; filename=nota.txt.slc"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("Content-Type: application/pkcs7-mime"), std::string::npos);
    // message-1.tls holds "yes" when the message arrived over a STARTTLS session.
    EXPECT_EQ(ReadFile(spool / "message-1.tls"), "yes");

    // A server without STARTTLS gets no login: the connection fails first.
    const fs::path plainSpool = m_dir / "smtp-plain";
    fs::create_directories(plainSpool);
    // This server gets the same login but no certificate or key.
    ServerProcess plain({"/usr/bin/python3",
                         std::string(source) + "/authority/tests/data/smtp_server.py",
                         plainSpool.string(), "buzon", "clave-correo"},
                        m_dir / "smtp-plain.log");
    int plainPort = 0;
    for (int i = 0; i < 400 && plainPort == 0; ++i) {
        std::ifstream(plainSpool / "port") >> plainPort;
        if (plainPort == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(plainPort, 0) << ReadFile(m_dir / "smtp-plain.log");
    testing::internal::CaptureStderr();
    EXPECT_EQ(
        m_transport->connectMail("127.0.0.1:" + std::to_string(plainPort), "buzon", "clave-correo"),
        kOtherFailure);
    const std::string plainTrace = testing::internal::GetCapturedStderr();
    EXPECT_NE(plainTrace.find("STARTTLS"), std::string::npos) << plainTrace;
    EXPECT_EQ(plainTrace.find("clave-correo"), std::string::npos);
}

TEST(TransportClasses, EveryClassAndTheMailConstructorLoad) {
    ASSERT_NE(OpenTestSession(), nullptr);
    // Each null member would mean a transport class, or the mail configuration's constructor,
    // failed to load when the session opened.
    EXPECT_NE(gTransportClasses.service, nullptr);
    EXPECT_NE(gTransportClasses.mailConfiguration, nullptr);
    EXPECT_NE(gTransportClasses.mailConfigurationConstructor, nullptr);
    EXPECT_NE(gTransportClasses.httpConfiguration, nullptr);
}

// The transport cases again, in a child process whose virtual machine checks each JNI call.
TEST(TransportClasses, CheckedByTheVirtualMachine) {
    if (!fs::exists(BRIDGE_AUTHORITY_COMMAND))
        GTEST_SKIP() << "the local authority is not built";
    // The test reruns this same binary as a child with -Xcheck:jni in JAVA_TOOL_OPTIONS, which the
    // virtual machine reads at startup and announces with "Picked up". Both variables are unset
    // again after the run.
    auto program = platform::ExecutablePath();
    ASSERT_TRUE(program.ok());
    ASSERT_TRUE(platform::WriteEnvironment("JAVA_TOOL_OPTIONS", "-Xcheck:jni").ok());
    ASSERT_TRUE(platform::WriteEnvironment("BRIDGE_TEST_HOME_SUFFIX", "-checked").ok());
    std::vector<char> output(4 << 20);
    // The filter runs the fixture and configuration tests but leaves out the ReceiveRefuses case.
    const int code = platform::RunAndCapture(
        {*program, "--gtest_filter=TransportProxies.*:TransportConfigurations.*-TransportProxies."
                   "ReceiveRefuses*"},
        output.data(), output.size());
    (void)platform::WriteEnvironment("JAVA_TOOL_OPTIONS", std::nullopt);
    (void)platform::WriteEnvironment("BRIDGE_TEST_HOME_SUFFIX", std::nullopt);
    const std::string text = output.data();
    EXPECT_EQ(code, 0) << text.substr(0, 4000);
    EXPECT_NE(text.find("Picked up JAVA_TOOL_OPTIONS: -Xcheck:jni"), std::string::npos)
        << text.substr(0, 2000);
    EXPECT_NE(
        text.find("[       OK ] TransportProxies.MailDeliversTheSignedFileAttachedAfterALogin"),
        std::string::npos)
        << text.substr(0, 4000);
    // -Xcheck:jni reports misuse as WARNING lines or a FATAL ERROR. The first occurrence is shown
    // with 2000 characters of context.
    for (const char* alarm : {"WARNING", "FATAL ERROR"}) {
        auto at = text.find(alarm);
        EXPECT_EQ(at, std::string::npos) << text.substr(at == std::string::npos ? 0 : at, 2000);
    }
}

} // namespace
