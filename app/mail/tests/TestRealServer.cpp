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

const std::string kUser = "buzon";
const std::string kPassword = "Clave-de-prueba-7";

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

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Dump(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines)
        text += l + "\n";
    return text;
}

// A test authority and a server certificate for 127.0.0.1 made with openssl.
struct TestCertificates {
    std::string ca, cert, key;
    bool made = false;

    explicit TestCertificates(const ScratchFolder& dir) {
        ca = dir.Path("ca.pem");
        cert = dir.Path("server.pem");
        key = dir.Path("server.key");
        const std::string caKey = dir.Path("ca.key"), request = dir.Path("server.csr");
        const std::string extensions =
            dir.Write("ext.cnf", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
        std::vector<char> out(4096);
        const std::vector<std::vector<std::string>> steps = {
            {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
             "-nodes", "-keyout", caKey, "-out", ca, "-days", "2", "-subj",
             "/CN=Corvane Mail Test CA"},
            {"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes",
             "-keyout", key, "-out", request, "-subj", "/CN=127.0.0.1"},
            {"openssl", "x509", "-req", "-in", request, "-CA", ca, "-CAkey", caKey,
             "-CAcreateserial", "-out", cert, "-days", "2", "-extfile", extensions},
        };
        for (const auto& step : steps)
            if (platform::RunAndCapture(step, out.data(), out.size()) != 0)
                return;
        made = true;
    }
};

class RealServerTest : public ::testing::Test {
protected:
    ui::HeadlessBackend backend;
    ui::ScopedBackend installed{backend};
};

TEST_F(RealServerTest, DeliversAttachmentsThatDecodeToTheOriginalBytes) {
    ScratchFolder dir("real");
    AiosmtpdServer server(dir.Path(""), kUser, kPassword);
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";

    const std::string firma = mail::testing::PatternBytes(100000);
    const std::string exact = mail::testing::PatternBytes(54);
    const std::vector<std::string> files = {dir.Write("documento firmado.slc", firma),
                                            dir.Write("exacto.bin", exact),
                                            dir.Write("vacio.txt", "")};
    const std::string body =
        "Adjunto el documento.\n.\n.linea con punto\r\n" + std::string(30, '-') +
        "\r\nUna frase larga que pasa de setenta y seis caracteres para que el texto se parta "
        "en dos lineas.";
    EXPECT_TRUE(mail::ComposeAndSend("127.0.0.1", "\"Eva Gil\"<eva@example.org>", "",
                                     "\"Ana\"<ana@example.org>", "Documento firmado", body, files,
                                     "oculto@example.org;refused@example.org", kUser, kPassword,
                                     true, "", 0, {server.Port(), {}}));
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_EQ(backend.Messages()[0].request.text, "El correo ha sido enviado con éxito.");

    // The refused Bcc recipient did not stop the others.
    EXPECT_EQ(mail::testing::ReadFile(server.EnvelopePath(1)),
              "eva@example.org\nana@example.org\noculto@example.org\n");
    const auto parsed = ParseStoredMail(server.MessagePath(1));
    EXPECT_TRUE(Contains(parsed, "From: \"Eva Gil\"<eva@example.org>")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "To: \"Ana\"<ana@example.org>")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "Subject: Documento firmado")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "X-Mailer: RAD Udired")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "multipart: True")) << Dump(parsed);
    EXPECT_FALSE(Contains(parsed, "Bcc: oculto@example.org")) << Dump(parsed);
    for (const auto& line : parsed) {
        EXPECT_EQ(line.find("defects"), std::string::npos) << line;
        EXPECT_EQ(line.find("oculto"), std::string::npos) << line;
    }
    EXPECT_TRUE(
        Contains(parsed, "part application/octet-stream - documento firmado.slc " + Sha256(firma)))
        << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "part application/octet-stream - exacto.bin " + Sha256(exact)))
        << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "part application/octet-stream - vacio.txt " + Sha256("")))
        << Dump(parsed);
    // The text part arrives whole: dots kept, the long line wrapped (Python
    // gives line ends as "\n").
    EXPECT_TRUE(Contains(
        parsed, "text 'Adjunto el documento.\\n.\\n.linea con punto\\n" + std::string(30, '-') +
                    "\\nUna frase larga que pasa de setenta y seis caracteres para que el texto se"
                    "\\nparta en dos lineas.\\n\\n'"))
        << Dump(parsed);
}

TEST_F(RealServerTest, PlainSinglePartWithoutLogin) {
    ScratchFolder dir("plain");
    AiosmtpdServer server(dir.Path(""), kUser, kPassword);
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
    EXPECT_TRUE(mail::ComposeAndSend("127.0.0.1", "eva@example.org", "respuesta@example.org",
                                     "ana@example.org", "Hola", "Sin adjuntos", {}, "", "", "",
                                     false, "Enviado", 0, {server.Port(), {}}));
    const auto parsed = ParseStoredMail(server.MessagePath(1));
    EXPECT_TRUE(Contains(parsed, "multipart: False")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "text 'Sin adjuntos\\n\\n\\n'")) << Dump(parsed);
}

TEST_F(RealServerTest, HtmlBodyInMultipartMixed) {
    ScratchFolder dir("html");
    AiosmtpdServer server(dir.Path(""), kUser, kPassword);
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
    EXPECT_TRUE(mail::ComposeAndSend("127.0.0.1", "eva@example.org", "", "ana@example.org",
                                     "Factura", "<html><body><p>Factura</p></body></html>", {}, "",
                                     kUser, kPassword, true, "x", mail::kBodyHtml,
                                     {server.Port(), {}}));
    const auto parsed = ParseStoredMail(server.MessagePath(1));
    EXPECT_TRUE(Contains(parsed, "multipart: True")) << Dump(parsed);
    EXPECT_TRUE(Contains(parsed, "text '<html><body><p>Factura</p></body></html>\\n'"))
        << Dump(parsed);
    EXPECT_EQ(std::count_if(parsed.begin(), parsed.end(),
                            [](const std::string& l) {
                                return l.rfind("part text/html iso-8859-1 - ", 0) == 0;
                            }),
              1)
        << Dump(parsed);
}

TEST_F(RealServerTest, WrongPasswordIsRefused) {
    ScratchFolder dir("wrong");
    AiosmtpdServer server(dir.Path(""), kUser, kPassword);
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";
    mail::CSMTP smtp("127.0.0.1", server.Port());
    EXPECT_FALSE(smtp.ConnectServer(kUser, "otra", mail::Authenticate::Yes));
    EXPECT_EQ(smtp.LastErrorText(), "535: Error usuario/contraseña.");
}

TEST_F(RealServerTest, StartTlsWithTheServerCertificateChecked) {
    ScratchFolder dir("tls");
    TestCertificates certificates(dir);
    ASSERT_TRUE(certificates.made) << "openssl could not make the test certificates";
    AiosmtpdServer server(dir.Path(""), kUser, kPassword, certificates.cert, certificates.key);
    ASSERT_NE(server.Port(), 0) << "aiosmtpd did not start";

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
        EXPECT_TRUE(smtp.DisconnectServer()) << c.name;
    }
    (void)platform::WriteEnvironment("CORVANE_MAIL_CA_FILE",
                                     previous ? std::optional<std::string_view>(*previous)
                                              : std::nullopt);

    // A whole delivery over TLS.
    (void)platform::WriteEnvironment("CORVANE_MAIL_CA_FILE", std::string_view(certificates.ca));
    EXPECT_TRUE(mail::ComposeAndSend("127.0.0.1", "eva@example.org", "", "ana@example.org",
                                     "Cifrado", "Por TLS", {}, "", kUser, kPassword, true, "x", 0,
                                     {server.Port(), {}}));
    (void)platform::WriteEnvironment("CORVANE_MAIL_CA_FILE", std::nullopt);
    EXPECT_TRUE(Contains(ParseStoredMail(server.MessagePath(1)), "Subject: Cifrado"));
}

} // namespace
