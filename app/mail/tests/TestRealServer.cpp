// Delivery to a real SMTP server (aiosmtpd) on 127.0.0.1, plain and with
// STARTTLS; what it stores is read back with Python's email package.

#include "app/mail/CSMTP.h"
#include "app/mail/ComposeAndSend.h"

#include "app/mail/tests/AiosmtpdServer.h"
#include "app/mail/tests/MailTestSupport.h"
#include "platform/ProcessCapture.h"
#include "ui/headless/HeadlessBackend.h"

#include <openssl/sha.h>

#include <gtest/gtest.h>

namespace {

using mail::testing::AiosmtpdServer;
using mail::testing::ParseStoredMail;
using mail::testing::ScratchFolder;

// The same user and password are given to every test server and to the client, so a login succeeds
// unless a test sends another password.
const std::string kUser = "buzon";
const std::string kPassword = "Clave-de-prueba-7";

// Hex of the SHA-256 digest, high nibble first (a byte 0xAB gives "ab"), 64 lowercase characters,
// to compare with the attachment digests in the parsed output.
std::string Sha256(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char* hex = "0123456789abcdef";
    std::string text;
    for (unsigned char b : digest) {
        text += hex[b >> 4];
        text += hex[b & 15];
    }
    return text;
}

// Whole-line match: a parsed line must equal the expected text, not merely contain it.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Joins the parsed lines with newlines so a failed check shows the whole parse.
std::string Dump(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return text;
}

// A test authority and a server certificate for 127.0.0.1 made with openssl.
struct TestCertificates {
    std::string ca, cert, key;
    // True only after all three openssl steps exit with 0; the tests assert on it before starting
    // a server with these files.
    bool made = false;

    explicit TestCertificates(const ScratchFolder& dir) {
        ca = dir.Path("ca.pem");
        cert = dir.Path("server.pem");
        key = dir.Path("server.key");
        const std::string caKey = dir.Path("ca.key"), request = dir.Path("server.csr");
        const std::string extensions =
            dir.Write("ext.cnf", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        // Buffer for the output each command prints; every step reuses it and nothing reads it.
        std::vector<char> out(4096);
        // The order matters: the self-signed authority comes first, then the server key and its
        // request, then the authority signs the request with the extension file. Each step reads
        // files the one before wrote, and both certificates are valid for two days.
        const std::vector<std::vector<std::string>> steps = {
            {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
             "-nodes", "-keyout", caKey, "-out", ca, "-days", "2", "-subj",
             "/CN=Corvane Mail Test CA"},
            {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
             "-keyout", key, "-out", request, "-subj", "/CN=127.0.0.1"},
            {"openssl", "x509", "-req", "-in", request, "-CA", ca, "-CAkey", caKey,
             "-CAcreateserial", "-out", cert, "-days", "2", "-extfile", extensions},
        };
        // The first step that fails ends the constructor with made still false.
        for (const auto& step : steps)
            if (platform::RunAndCapture(step, out.data(), out.size()) != 0)
                return;
        made = true;
    }
};

// A server that offers STARTTLS (or, implicit, TLS from the first byte)
// with a certificate of a test authority that the client trusts while this
// object lives: a login only ever goes over TLS.
class TrustedTlsServer {
public:
    // m_certificates is declared before m_server, and members are built in declaration order, so
    // the certificate files exist before the server is started with their paths; swapping the
    // declarations would start it before they were made.
    TrustedTlsServer(const ScratchFolder& dir, bool implicit = false)
        : m_certificates(dir), m_server(dir.Path(""), kUser, kPassword, m_certificates.cert,
                                        m_certificates.key, implicit) {
        // The old value of the CA-file variable is kept so the destructor can put it back; the
        // test authority is trusted only while this object lives.
        m_previous = platform::ReadEnvironment("CORVANE_MAIL_CA_FILE");
        (void)platform::WriteEnvironment("CORVANE_MAIL_CA_FILE",
                                         std::string_view(m_certificates.ca));
    }
    // Restores the saved value, or removes the variable when there was none before.
    ~TrustedTlsServer() {
        (void)platform::WriteEnvironment("CORVANE_MAIL_CA_FILE",
                                         m_previous ? std::optional<std::string_view>(*m_previous)
                                                    : std::nullopt);
    }
    // Both parts are needed; a port of 0 means the server did not start.
    bool Made() const { return m_certificates.made && m_server.Port() != 0; }
    int Port() const { return m_server.Port(); }
    const AiosmtpdServer& Server() const { return m_server; }

private:
    TestCertificates m_certificates;
    AiosmtpdServer m_server;
    std::optional<std::string> m_previous;
};

// One plain server (no TLS) for the tests that need no certificate: the
// first of them starts it (ctest runs each test alone, so no other test
// pays for it), the program's end stops it. Each test reads the last
// message it stored.
const AiosmtpdServer& PlainServer() {
    // Function-local statics are built on the first call and destroyed at program exit in reverse
    // order, so the server stops before its folder goes away.
    static const ScratchFolder folder("plain");
    static const AiosmtpdServer server(folder.Path(""), kUser, kPassword);
    return server;
}

// Every test installs a headless backend; the messages ComposeAndSend shows the user are collected
// in backend.Messages(), where the first delivery test reads them.
class RealServerTest : public ::testing::Test {
protected:
    ui::HeadlessBackend backend;
    // Declared after backend, so it is built after it and torn down before it.
    ui::ScopedBackend installed{backend};
};

TEST_F(RealServerTest, DeliversAttachmentsThatDecodeToTheOriginalBytes) {
    ScratchFolder dir("real");
    TrustedTlsServer tls(dir);
    ASSERT_TRUE(tls.Made()) << "openssl or aiosmtpd did not start";
    const AiosmtpdServer& server = tls.Server();

    // Three attachment sizes, a large one, a small one and an empty file, each checked below by
    // its SHA-256.
    const std::string firma = mail::testing::PatternBytes(100000);
    const std::string exact = mail::testing::PatternBytes(54);
    const std::vector<std::string> files = {dir.Write("documento firmado.slc", firma),
                                            dir.Write("exacto.bin", exact),
                                            dir.Write("vacio.txt", "")};
    // The body mixes a bare LF with CR LF, has a line that is only a dot and one that starts with
    // a dot, and ends with a line over 76 characters.
    const std::string body =
        "Adjunto el documento.\n.\n.linea con punto\r\n" + std::string(30, '-') +
        "\r\nUna frase larga que pasa de setenta y seis caracteres para que el texto se parta "
        "en dos lineas.";
    // Sent with a login to this test's own TLS server, whose authority is trusted while tls lives;
    // the Bcc argument holds two addresses separated by a semicolon.
    EXPECT_TRUE(mail::ComposeAndSend("127.0.0.1", "\"Eva Gil\"<eva@example.org>", "",
                                     "\"Ana\"<ana@example.org>", "Documento firmado", body, files,
                                     "oculto@example.org;refused@example.org", kUser, kPassword,
                                     true, "", 0, {server.Port(), {}}));
    // Exactly one message reaches the user, and it is the success text.
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_EQ(backend.Messages()[0].request.text, "El correo ha sido enviado con éxito.");

    // The refused Bcc recipient did not stop the others.
    EXPECT_EQ(mail::testing::ReadFile(server.EnvelopePath(1)),
              "eva@example.org\nana@example.org\noculto@example.org\n");
    // MessagePath(1) is the first message of a fresh server, since each TrustedTlsServer starts
    // its own.
    const auto parsed = ParseStoredMail(server.MessagePath(1));
    EXPECT_TRUE(Contains(parsed, "From: \"Eva Gil\"<eva@example.org>")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "To: \"Ana\"<ana@example.org>")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "Subject: Documento firmado")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "X-Mailer: RAD Udired")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "multipart: True")) << Dump(parsed);
    EXPECT_FALSE(Contains(parsed, "Bcc: oculto@example.org")) << Dump(parsed);
    // No parsed line may report defects or mention the hidden recipient, so the Bcc address
    // appears only in the envelope.
    for (const auto& line : parsed) {
        EXPECT_EQ(line.find("defects"), std::string::npos) << line;
        EXPECT_EQ(line.find("oculto"), std::string::npos) << line;
    }
    // Attachments come back under their file names, including one with a space, as octet-stream
    // carrying the digest of the exact bytes.
    EXPECT_TRUE(
        Contains(parsed, "part application/octet-stream - documento firmado.slc " + Sha256(firma)))
        << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "part application/octet-stream - exacto.bin " + Sha256(exact)))
        << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "part application/octet-stream - vacio.txt " + Sha256("")))
        << Dump(parsed);
    // The text part arrives whole: dots kept, the long line in one piece
    // (Python gives line ends as "\n").
    EXPECT_TRUE(Contains(
        parsed, "text 'Adjunto el documento.\\n.\\n.linea con punto\\n" + std::string(30, '-') +
                    "\\nUna frase larga que pasa de setenta y seis caracteres para que el texto se"
                    " parta en dos lineas.\\n\\n'"))
        << Dump(parsed);
}

TEST_F(RealServerTest, PlainSinglePartWithoutLogin) {
    const AiosmtpdServer& server = PlainServer();
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
    // With an empty user and password, the message is sent without a login to the shared plain
    // server.
    EXPECT_TRUE(mail::ComposeAndSend("127.0.0.1", "eva@example.org", "respuesta@example.org",
                                     "ana@example.org", "Hola", "Sin adjuntos", {}, "", "", "",
                                     false, "Enviado", 0, {server.Port(), {}}));
    // The plain server is shared, so the latest message is found through MessageCount rather than
    // a fixed index.
    const auto parsed = ParseStoredMail(server.MessagePath(server.MessageCount()));
    EXPECT_TRUE(Contains(parsed, "multipart: False")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "text 'Sin adjuntos\\n\\n\\n'")) << Dump(parsed);
}

// A JSON string as decode_mail.py prints it (json.dumps, UTF-8 kept).
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// Drops the CR of each CR LF, as Python reports line ends: "a\r\nb" becomes "a\nb", and a lone CR
// stays.
std::string LineFeeds(std::string text) {
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.erase(at, 1);
    return text;
}

std::string Mailbox(const char* field, const std::string& name, const std::string& address) {
    return std::string(field) + " [" + Json(name) + ", " + Json(address) + "]";
}

// What a reader sees decodes to exactly what was sent: subject, display
// names, body and attachment names beyond ASCII, read back by Python's
// email package with its default policy.
TEST_F(RealServerTest, TextsBeyondAsciiDecodeToWhatWasSent) {
    const AiosmtpdServer& server = PlainServer();
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
    ScratchFolder dir("accents");
    // The subject is long and holds accents, an em dash and a four-byte UTF-8 character, so it can
    // only go out encoded.
    const std::string subject = "Envio factura telemática nº 2026/0042 — acuse de recepción y "
                                "conformidad de Begoña Muñoz \xF0\x9F\x93\x84 (copia)";
    // Each line tests one rule: a long sentence and a long URL that must arrive unbroken, a
    // leading dot and a trailing blank, and text that looks like an encoded-word but must come
    // back literally.
    const std::string body =
        "Estimada señora Núñez:\r\n"
        "Le adjunto la factura telemática firmada electrónicamente; la línea siguiente es larga y "
        "no debe partirse en ningún sitio, aunque pase con creces de setenta y seis caracteres.\r\n"
        "https://descargas.example.org/vistora/instalador-del-visor-de-documentos-firmados-"
        "versión-2.4.1.exe\r\n"
        ".punto al principio, espacio al final \r\n"
        "a=b, =?UTF-8?Q?no_es_cabecera?=, ¿sí? ¡también! €\r\n" +
        std::string(30, '-');
    // File names with accents, quotes, semicolons, a line feed and great length, each paired with
    // its bytes; every name must come back exactly and every file must match its digest.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"factura telemática.pdf", mail::testing::PatternBytes(3000)},
        {"informe \"final\"; v2.txt", mail::testing::PatternBytes(54)},
        {"año; \"copia\".txt", mail::testing::PatternBytes(55)},
        {"dos\nlíneas.txt", "x"},
        {"Contrato de renovación del certificado electrónico cualificado — señor Núñez Ibáñez.slc",
         mail::testing::PatternBytes(100)},
    };
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files)
        paths.push_back(dir.Write(name, bytes));

    // The count before sending locates this message on the shared server.
    const int before = server.MessageCount();
    EXPECT_TRUE(mail::ComposeAndSend(
        "127.0.0.1", "\"José Núñez Ibáñez\"<jose@example.org>",
        "\"Begoña Peña\"<begona@example.org>",
        "\"Ángel Muñoz\"<angel@example.org>;María del Carmen Sáez <carmen@example.org>;"
        "\"Ruiz, Ana\"<ana@example.org>;luis@example.org",
        subject, body, paths, "", "", "", false, "Enviado", 0, {server.Port(), {}}));
    ASSERT_EQ(server.MessageCount(), before + 1);

    const std::string stored = mail::testing::ReadFile(server.MessagePath(before + 1));
    // No byte of the stored message may have its high bit set, so every text beyond ASCII must
    // have gone out encoded.
    EXPECT_EQ(std::count_if(stored.begin(), stored.end(), [](char c) { return c & 0x80; }), 0)
        << "8-bit bytes sent: " << stored;
    const auto decoded = ParseStoredMail(server.MessagePath(before + 1), "decode_mail.py");
    // The decode script's lines in order: subject, sender, reply-to, each To address as listed,
    // the body, then each attachment name with its digest. The body is expected to end with two
    // more line ends than were sent.
    std::vector<std::string> expected = {
        "subject " + Json(subject),
        Mailbox("from", "José Núñez Ibáñez", "jose@example.org"),
        Mailbox("reply-to", "Begoña Peña", "begona@example.org"),
        Mailbox("to", "Ángel Muñoz", "angel@example.org"),
        Mailbox("to", "María del Carmen Sáez", "carmen@example.org"),
        Mailbox("to", "Ruiz, Ana", "ana@example.org"),
        Mailbox("to", "", "luis@example.org"),
        "body " + Json(LineFeeds(body + "\r\n\r\n")),
    };
    for (const auto& [name, bytes] : files)
        expected.push_back("attachment " + Json(name) + " " + Sha256(bytes));
    EXPECT_EQ(decoded, expected) << stored;
}

// With kBodyHtml and no attachments the message is still multipart, with exactly one text/html
// part in UTF-8.
TEST_F(RealServerTest, HtmlBodyInMultipartMixed) {
    ScratchFolder dir("html");
    TrustedTlsServer tls(dir);
    ASSERT_TRUE(tls.Made()) << "openssl or aiosmtpd did not start";
    const AiosmtpdServer& server = tls.Server();
    EXPECT_TRUE(mail::ComposeAndSend("127.0.0.1", "eva@example.org", "", "ana@example.org",
                                     "Factura", "<html><body><p>Factura</p></body></html>", {}, "",
                                     kUser, kPassword, true, "x", mail::kBodyHtml,
                                     {server.Port(), {}}));
    const auto parsed = ParseStoredMail(server.MessagePath(1));
    EXPECT_TRUE(Contains(parsed, "multipart: True")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "text '<html><body><p>Factura</p></body></html>\\n'"))
        << Dump(parsed);
    EXPECT_EQ(std::count_if(
                  parsed.begin(), parsed.end(),
                  [](const std::string& l) { return l.rfind("part text/html utf-8 - ", 0) == 0; }),
              1)
        << Dump(parsed);
}

TEST_F(RealServerTest, WrongPasswordIsRefused) {
    ScratchFolder dir("wrong");
    TrustedTlsServer tls(dir);
    ASSERT_TRUE(tls.Made()) << "openssl or aiosmtpd did not start";
    mail::CSMTP smtp("127.0.0.1", tls.Port());
    // A wrong password fails the connect, and the error text keeps the server's 535 code.
    EXPECT_FALSE(smtp.ConnectServer(kUser, "otra", mail::Authenticate::Yes));
    EXPECT_EQ(smtp.LastErrorText(), "535: Error usuario/contraseña.");
}

TEST_F(RealServerTest, NoLoginWhereTheServerOffersNoTls) {
    const AiosmtpdServer& server = PlainServer();
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
    mail::CSMTP smtp("127.0.0.1", server.Port());
    // The plain server offers no STARTTLS, so asking for a login fails, and the error text says
    // the password is not sent.
    EXPECT_FALSE(smtp.ConnectServer(kUser, kPassword, mail::Authenticate::Yes));
    EXPECT_EQ(smtp.LastErrorText(),
              "El servidor SMTP no ofrece una conexión segura (STARTTLS); no se envía la "
              "contraseña.");
    // Without a login the plain connection still delivers.
    mail::CSMTP plain("127.0.0.1", server.Port());
    // Here the message is sent step by step: connect without a login, submit a message built field
    // by field, then disconnect.
    ASSERT_TRUE(plain.ConnectServer("", "", mail::Authenticate::No)) << plain.LastErrorText();
    mail::CMailMessage message;
    message.m_senderAddress = "eva@example.org";
    message.m_subject = "En claro";
    message.AppendRecipient("ana@example.org", "", mail::CMailMessage::kTo);
    message.m_body = "sin cifrar\r\n";
    EXPECT_TRUE(plain.SubmitMessage(message, mail::Built::No)) << plain.LastErrorText();
    EXPECT_TRUE(plain.DisconnectServer());
    // The server records for each message whether it came over TLS; "no" shows this one went in
    // clear.
    EXPECT_EQ(mail::testing::ReadFile(server.TlsPath(server.MessageCount())), "no");
}

TEST_F(RealServerTest, ImplicitTlsDeliversWithALogin) {
    ScratchFolder dir("implicit");
    TrustedTlsServer tls(dir, true);
    ASSERT_TRUE(tls.Made()) << "openssl or aiosmtpd did not start";
    // Port 465 turns implicit TLS on by itself; the test server has a free port.
    mail::CSMTP smtp("127.0.0.1", tls.Port());
    // Set before ConnectServer, since with implicit TLS the handshake starts on the first byte of
    // the connection.
    smtp.SetImplicitTls(true);
    ASSERT_TRUE(smtp.ConnectServer(kUser, kPassword, mail::Authenticate::Yes))
        << smtp.LastErrorText();
    mail::CMailMessage message;
    message.m_senderAddress = "eva@example.org";
    message.m_subject = "Implicito";
    message.AppendRecipient("ana@example.org", "", mail::CMailMessage::kTo);
    message.m_body = "por TLS\r\n";
    EXPECT_TRUE(smtp.SubmitMessage(message, mail::Built::No)) << smtp.LastErrorText();
    EXPECT_TRUE(smtp.DisconnectServer());
    // "yes" confirms the message went over TLS, and the envelope holds the sender and then the
    // recipient.
    EXPECT_EQ(mail::testing::ReadFile(tls.Server().TlsPath(1)), "yes");
    EXPECT_EQ(mail::testing::ReadFile(tls.Server().EnvelopePath(1)),
              "eva@example.org\nana@example.org\n");
}

TEST_F(RealServerTest, ASilentServerTimesOut) {
    // A listener that takes the connection and never says a word.
    ScratchFolder dir("silent");
    // Binding port 0 lets the system pick a free port; writing to a .tmp file and renaming it
    // means the test never reads a partly written number.
    const std::string script = "import socket, sys, time, os\n"
                               "s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen()\n"
                               "open(sys.argv[1] + '.tmp', 'w').write(str(s.getsockname()[1]))\n"
                               "os.rename(sys.argv[1] + '.tmp', sys.argv[1])\n"
                               "c = s.accept(); time.sleep(30)\n";
    auto listener =
        platform::Process::Start({mail::testing::TestPython(), "-c", script, dir.Path("port")});
    ASSERT_TRUE(listener);
    int port = 0;
    // Polls the port file every 50 ms up to 400 times, about 20 seconds, stopping once a nonzero
    // port is read.
    for (int i = 0; i < 400 && port == 0; ++i) {
        std::ifstream(dir.Path("port")) >> port;
        if (port == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(port, 0);
    mail::CSMTP smtp("127.0.0.1", port);
    // The expected error speaks of one second, and the whole wait must stay under 10 s, while the
    // listener would hold the connection for 30 s.
    smtp.SetReplyTimeout(400);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(smtp.ConnectServer("", "", mail::Authenticate::No));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(smtp.LastErrorText(), "El servidor SMTP no ha respondido en 1 segundos.");
    EXPECT_LT(waited, std::chrono::seconds(10)) << "it gave up instead of waiting for ever";
    ::kill(listener->Id(), SIGTERM);
    (void)listener->Wait();
}

TEST_F(RealServerTest, StartTlsWithTheServerCertificateChecked) {
    ScratchFolder dir("tls");
    TestCertificates certificates(dir);
    ASSERT_TRUE(certificates.made) << "openssl could not make the test certificates";
    AiosmtpdServer server(dir.Path(""), kUser, kPassword, certificates.cert, certificates.key);
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";

    // Three outcomes of the certificate check: the trusted authority connects, without the CA
    // variable the issuer cannot be found, and "localhost" fails because the certificate names
    // only 127.0.0.1.
    struct Case {
        const char* name;
        const char* host;
        bool trustTestCa;
        bool connects;
        const char* errorPart;
    } cases[] = {
        {"trusted authority", "127.0.0.1", true, true, ""},
        {"unknown authority", "127.0.0.1", false, false, "unable to get local issuer certificate"},
        {"name not in the certificate", "localhost", true, false, "mismatch"},
    };
    // Saved so the loop's changes to the variable can be undone after it.
    const auto previous = platform::ReadEnvironment("CORVANE_MAIL_CA_FILE");
    for (const Case& c : cases) {
        (void)platform::WriteEnvironment(
            "CORVANE_MAIL_CA_FILE",
            c.trustTestCa ? std::optional<std::string_view>(certificates.ca) : std::nullopt);
        mail::CSMTP smtp(c.host, server.Port());
        EXPECT_EQ(smtp.ConnectServer(kUser, kPassword, mail::Authenticate::Yes), c.connects)
            << c.name << ": " << smtp.LastErrorText();
        if (!c.connects) {
            EXPECT_NE(smtp.LastErrorText().find("No se puede establecer una conexión segura"),
                      std::string::npos)
                << c.name << ": " << smtp.LastErrorText();
            EXPECT_NE(smtp.LastErrorText().find(c.errorPart), std::string::npos)
                << c.name << ": " << smtp.LastErrorText();
        }
        // DisconnectServer is expected to return true even after a failed connect.
        EXPECT_TRUE(smtp.DisconnectServer()) << c.name;
    }
    (void)platform::WriteEnvironment("CORVANE_MAIL_CA_FILE",
                                     previous ? std::optional<std::string_view>(*previous)
                                              : std::nullopt);

    // A whole delivery over TLS.
    (void)platform::WriteEnvironment("CORVANE_MAIL_CA_FILE", std::string_view(certificates.ca));
    // A full send with the authority trusted again; the variable is removed afterwards, and the
    // first stored message of this test's own server is read back.
    EXPECT_TRUE(mail::ComposeAndSend("127.0.0.1", "eva@example.org", "", "ana@example.org",
                                     "Cifrado", "Por TLS", {}, "", kUser, kPassword, true, "x", 0,
                                     {server.Port(), {}}));
    (void)platform::WriteEnvironment("CORVANE_MAIL_CA_FILE", std::nullopt);
    EXPECT_TRUE(Contains(ParseStoredMail(server.MessagePath(1)), "Subject: Cifrado"));
}

} // namespace
