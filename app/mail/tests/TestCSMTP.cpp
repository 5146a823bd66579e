/*
 * Runs CSMTP against ScriptedSmtpPeer, a server that sends a greeting and answers each expected
 * command from its script. The peer can also drop the connection or stay silent, and it records
 * commands, message data, wait times and TLS state. The tests cover connect failures and their
 * error texts, an unreachable server, a delivery with a refused recipient, failures while sending,
 * the connected-state rules, STARTTLS and implicit TLS, and the refusal of line breaks in fields.
 * Most tests also check that the peer saw no problems. Several check that the password never
 * crossed a plain connection or reached an error text.
 */
#include "app/mail/CBase64.h"
#include "app/mail/CSMTP.h"

#include "app/mail/tests/ScriptedSmtpPeer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using mail::Authenticate;
using mail::Built;
using mail::CSMTP;
using mail::testing::ScriptedSmtpPeer;
using Step = ScriptedSmtpPeer::Step;

// The connect tests check that neither this password nor its base64 form appears in clear traffic
// or in an error text.
const std::string kUser = "usuario";
const std::string kPassword = "s3creta!";

// AUTH LOGIN sends the user name and password base64-encoded, so the scripts expect them in this
// form.
std::string B64(const std::string& s) {
    return mail::CBase64().Encode(s);
}

// The login after the upgrade to TLS, on a connection that is already TLS.
std::vector<Step> AuthSteps() {
    // Each step is the text a command must start with and the reply to it. Here they are the
    // greeting over TLS, the login request, and the base64 user name and password, ending in a 235
    // acceptance.
    return {{"EHLO ", "250-mail.test\r\n250-AUTH LOGIN\r\n250 8BITMIME\r\n"},
            {"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
            {B64(kUser), "334 UGFzc3dvcmQ6\r\n"},
            {B64(kPassword), "235 ok\r\n"}};
}

// A plain connection: STARTTLS first, then the login.
std::vector<Step> LoginSteps() {
    // Index 0 is the first EHLO, whose reply offers STARTTLS, and index 1 is STARTTLS. AuthSteps
    // follows from index 2, so Slice(0, 3) stops after the second EHLO and Slice(0, 5) after the
    // user name.
    std::vector<Step> steps = {{"EHLO ", "250-mail.test\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n"},
                               {"STARTTLS", "220 go ahead\r\n"}};
    for (const Step& step : AuthSteps())
        steps.push_back(step);
    return steps;
}

// Takes the first list by value and appends the second to that copy.
std::vector<Step> Concat(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Half-open range: from index from up to, but not including, to.
std::vector<Step> Slice(std::vector<Step> steps, size_t from, size_t to) {
    return {steps.begin() + static_cast<long>(from), steps.begin() + static_cast<long>(to)};
}

// The body starts with a lone period, mixes CRLF with bare line feeds, and has lines beginning
// with '.'. A delivery therefore shows both the line-end repair and the doubled leading dots. The
// delivery script refuses the Cc address.
std::unique_ptr<mail::CMailMessage> BuiltMessage() {
    auto owned = std::make_unique<mail::CMailMessage>();
    mail::CMailMessage& m = *owned;
    m.m_senderAddress = "\"Eva\"<eva@x.es>";
    m.m_subject = "S";
    m.AppendRecipient("a@x.es", "A", mail::CMailMessage::kTo);
    m.AppendRecipient("refused@x.es", "", mail::CMailMessage::kCc);
    m.AppendRecipient("b@x.es", "", mail::CMailMessage::kBcc);
    m.m_body = ".\r\nprimera\n.\n.oculta\r\n";
    m.BuildMessageText();
    return owned;
}

TEST(CSMTP, ConnectFailures) {
    // In a step, a third field of true drops the connection instead of replying, and a fourth
    // keeps the peer silent. Authenticate::No greets with HELO and Yes with EHLO. An X-NOSTARTTLS
    // keyword is not a STARTTLS offer, and without an offer the client stops after EHLO instead of
    // logging in.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Authenticate auth;
        std::string lastError;
        std::vector<std::string> commands;
        std::string greeting = "220 mail.test\r\n";
    } cases[] = {
        {"greeting 421", {}, Authenticate::Yes, "El servidor no responde.", {}, "421 busy\r\n"},
        {"greeting an empty line", {}, Authenticate::Yes, "El servidor no responde.", {}, "\r\n"},
        {"greeting a bare line feed", {}, Authenticate::Yes, "El servidor no responde.", {}, "\n"},
        {"HELO refused",
         {{"HELO ", "501 no\r\n"}},
         Authenticate::No,
         "501: Error en el servidor SMTP.",
         {"HELO"}},
        {"AUTH LOGIN not offered",
         Concat(Slice(LoginSteps(), 0, 3), {{"AUTH LOGIN", "504 unknown\r\n"}}),
         Authenticate::Yes,
         "504: No se puede autentificar.",
         {"EHLO", "STARTTLS", "EHLO", "AUTH LOGIN"}},
        {"password refused 535",
         Concat(Slice(LoginSteps(), 0, 5), {{B64(kPassword), "535 5.7.8 bad\r\n"}}),
         Authenticate::Yes,
         "535: Error usuario/contraseña.",
         {"EHLO", "STARTTLS", "EHLO", "AUTH LOGIN", B64(kUser), B64(kPassword)}},
        {"dropped after EHLO", {{"EHLO ", "", true}}, Authenticate::Yes, "Socket Error", {"EHLO"}},
        {"STARTTLS not offered: no login",
         {{"EHLO ", "250-mail.test\r\n250 AUTH LOGIN\r\n"}},
         Authenticate::Yes,
         "El servidor SMTP no ofrece una conexión segura (STARTTLS); no se envía la contraseña.",
         {"EHLO"}},
        {"STARTTLS only inside another keyword",
         {{"EHLO ", "250-mail.test\r\n250 X-NOSTARTTLS\r\n"}},
         Authenticate::Yes,
         "El servidor SMTP no ofrece una conexión segura (STARTTLS); no se envía la contraseña.",
         {"EHLO"}},
        {"silent greeting",
         {},
         Authenticate::No,
         "El servidor SMTP no ha respondido en 1 segundos.",
         {},
         ""},
        {"silent after EHLO",
         {{"EHLO ", "", false, true}},
         Authenticate::Yes,
         "El servidor SMTP no ha respondido en 1 segundos.",
         {"EHLO"}},
    };
    for (const Case& c : cases) {
        ScriptedSmtpPeer peer(c.greeting, c.steps);
        CSMTP smtp("mail.test", 25, peer.Connector());
        // A 700 ms reply timeout, which the silence cases report as 1 second in the error text.
        smtp.SetReplyTimeout(700);
        EXPECT_FALSE(smtp.ConnectServer(kUser, kPassword, c.auth)) << c.name;
        // No wait runs past the command's own deadline.
        EXPECT_GT(peer.LastTimeoutMs(), 0) << c.name;
        EXPECT_LE(peer.LastTimeoutMs(), 700) << c.name;
        // Neither the login nor its secret went out in the clear.
        if (!peer.TlsStarted()) {
            EXPECT_EQ(peer.AllReceived().find("AUTH"), std::string::npos) << c.name;
        }
        EXPECT_EQ(smtp.LastErrorText(), c.lastError) << c.name;
        EXPECT_FALSE(smtp.IsConnected()) << c.name;
        // Only the first word of each command is compared, since EHLO and HELO carry the local
        // host name. The base64 lines have no blank, so they are compared whole.
        std::vector<std::string> verbs;
        for (const auto& command : peer.Commands())
            verbs.push_back(command.substr(0, command.find(' ')));
        std::vector<std::string> expected;
        for (const auto& command : c.commands)
            expected.push_back(command.substr(0, command.find(' ')));
        EXPECT_EQ(verbs, expected) << c.name;
        // GoogleTest evaluates the streamed message only when the check fails, so front() is
        // reached only when Problems() is not empty.
        EXPECT_TRUE(peer.Problems().empty()) << c.name << ": " << peer.Problems().front();
        // The secret never ends up in the error text.
        EXPECT_EQ(smtp.LastErrorText().find(kPassword), std::string::npos);
        EXPECT_EQ(smtp.LastErrorText().find(B64(kPassword)), std::string::npos);
    }
}

TEST(CSMTP, UnreachableServer) {
    // Fails with ECONNREFUSED at once, without touching the network. Both this and the failed real
    // connect give the same general text.
    const mail::SmtpConnector refuse =
        [](const std::string&, int) -> platform::Result<std::unique_ptr<mail::SmtpTransport>> {
        return platform::Error{ECONNREFUSED, "connect"};
    };
    CSMTP smtp("mail.test", 25, refuse);
    EXPECT_FALSE(smtp.ConnectServer("", "", Authenticate::No));
    EXPECT_EQ(smtp.LastErrorText(), "No se puede conectar con el servidor");

    // The real network: nothing listens on a port we just closed.
    CSMTP real("127.0.0.1", 1, {});
    EXPECT_FALSE(real.ConnectServer("", "", Authenticate::No));
    EXPECT_EQ(real.LastErrorText(), "No se puede conectar con el servidor");
}

TEST(CSMTP, DeliversWithRefusedRecipientAndStuffedData) {
    ScriptedSmtpPeer peer(
        "220 mail.test\r\n",
        Concat(LoginSteps(), {{"MAIL FROM:<eva@x.es>", "250 ok\r\n"},
                              {"RCPT TO:<a@x.es>", "250 ok\r\n"},
                              {"RCPT TO:<refused@x.es>", "550 5.1.1 no such user\r\n"},
                              {"RCPT TO:<b@x.es>", "250 ok\r\n"},
                              {"DATA", "354 go on\r\n"},
                              {"<data>", "250 queued\r\n"},
                              {"QUIT", "221 bye\r\n"}}));
    // Multi-line replies split into tiny pieces still read as one reply each.
    peer.SetReplyPieceSize(3);
    auto owned = BuiltMessage();
    mail::CMailMessage& message = *owned;
    CSMTP smtp("mail.test", 25, peer.Connector());
    ASSERT_TRUE(smtp.ConnectServer(kUser, kPassword, Authenticate::Yes)) << smtp.LastErrorText();
    EXPECT_TRUE(smtp.SubmitMessage(message, Built::Yes)) << smtp.LastErrorText();
    EXPECT_TRUE(smtp.DisconnectServer()) << smtp.LastErrorText();
    EXPECT_TRUE(peer.Problems().empty()) << peer.Problems().front();
    // RFC 5321 4.1.2: no blank between the colon and the path.
    const std::vector<std::string> envelope(peer.Commands().begin() + 6,
                                            peer.Commands().begin() + 10);
    // Commands 0 to 5 are the login: EHLO, STARTTLS, EHLO, AUTH LOGIN and the two base64 lines.
    // Indexes 6 to 9 are therefore MAIL FROM and the three RCPT TO. The 550 for the Cc address
    // does not stop the delivery.
    EXPECT_EQ(envelope, (std::vector<std::string>{"MAIL FROM:<eva@x.es>", "RCPT TO:<a@x.es>",
                                                  "RCPT TO:<refused@x.es>", "RCPT TO:<b@x.es>"}));
    // Bare line feeds become CRLF, and each line starting with '.' gets one more.
    // ".\r\nprimera\n.\n.oculta\r\n" goes out as "..\r\nprimera\r\n..\r\n..oculta\r\n", after the
    // header.
    EXPECT_EQ(peer.Data(), message.m_header + "..\r\nprimera\r\n..\r\n..oculta\r\n\r\n");
    EXPECT_EQ(message.m_body,
              ".\r\nprimera\n.\n.oculta\r\n"); // the message itself is left as it was
    EXPECT_FALSE(smtp.IsConnected());
}

TEST(CSMTP, TransmitFailures) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string lastError;
    } cases[] = {
        {"sender refused", {{"MAIL FROM:", "553 no\r\n"}}, "553: Error en el servidor SMTP."},
        {"silent after a recipient",
         {{"MAIL", "250 ok\r\n"}, {"RCPT", "", false, true}},
         "El servidor SMTP no ha respondido en 60 segundos."},
        {"DATA refused",
         {{"MAIL", "250 ok\r\n"},
          {"RCPT", "250 ok\r\n"},
          {"RCPT", "250 ok\r\n"},
          {"RCPT", "250 ok\r\n"},
          {"DATA", "451 later\r\n"}},
         "451: El servidor SMTP no està listo."},
        {"message refused",
         {{"MAIL", "250 ok\r\n"},
          {"RCPT", "250 ok\r\n"},
          {"RCPT", "250 ok\r\n"},
          {"RCPT", "250 ok\r\n"},
          {"DATA", "354 go\r\n"},
          {"<data>", "552 too big\r\n"}},
         "552: Error en el servidor SMTP."},
        {"dropped during DATA",
         {{"MAIL", "250 ok\r\n"},
          {"RCPT", "250 ok\r\n"},
          {"RCPT", "250 ok\r\n"},
          {"RCPT", "250 ok\r\n"},
          {"DATA", "354 go\r\n"},
          {"<data>", "", true}},
         "Socket Error"},
        {"dropped after a recipient", {{"MAIL", "250 ok\r\n"}, {"RCPT", "", true}}, "Socket Error"},
    };
    for (const Case& c : cases) {
        // Each case connects without login, so the script opens with HELO. BuiltMessage has three
        // recipients, hence the three RCPT steps before DATA.
        ScriptedSmtpPeer peer("220 mail.test\r\n", Concat({{"HELO", "250 hi\r\n"}}, c.steps));
        auto owned = BuiltMessage();
        mail::CMailMessage& message = *owned;
        // With no SetReplyTimeout call, the silence case's error text names 60 seconds.
        CSMTP smtp("mail.test", 25, peer.Connector());
        ASSERT_TRUE(smtp.ConnectServer("", "", Authenticate::No)) << c.name;
        EXPECT_FALSE(smtp.SubmitMessage(message, Built::Yes)) << c.name;
        EXPECT_EQ(smtp.LastErrorText(), c.lastError) << c.name;
        EXPECT_TRUE(peer.Problems().empty()) << c.name << ": " << peer.Problems().front();
    }
}

TEST(CSMTP, MustBeConnectedAndQuitCodes) {
    mail::CMailMessage message;
    CSMTP idle("mail.test", 25, ScriptedSmtpPeer("220 x\r\n", {}).Connector());
    // Submitting with no connection fails at once with this text. Disconnecting when never
    // connected counts as success, and a fresh client reports "OK".
    EXPECT_FALSE(idle.SubmitMessage(message, Built::No));
    EXPECT_EQ(idle.LastErrorText(), "Must be connected");
    EXPECT_TRUE(idle.DisconnectServer());
    EXPECT_EQ(CSMTP("x", 25).LastErrorText(), "OK");

    ScriptedSmtpPeer peer("220 x\r\n", {{"HELO", "250 hi\r\n"}, {"QUIT", "500 what\r\n"}});
    CSMTP smtp("mail.test", 25, peer.Connector());
    ASSERT_TRUE(smtp.ConnectServer("", "", Authenticate::No));
    EXPECT_TRUE(
        smtp.ConnectServer("", "", Authenticate::No)); // already connected: no second connection
    EXPECT_EQ(peer.Connections(), 1);
    // A QUIT answered with 500 makes DisconnectServer return false with the code in the text, yet
    // the client ends up disconnected.
    EXPECT_FALSE(smtp.DisconnectServer());
    EXPECT_EQ(smtp.LastErrorText(), "500: El servidor SMTP no ha finalizado la sesión.");
    EXPECT_FALSE(smtp.IsConnected());
}

TEST(CSMTP, StartTlsBeforeTheLogin) {
    // Only the first EHLO and the STARTTLS step, used by the peer whose TLS handshake fails.
    const std::vector<Step> offer = Slice(LoginSteps(), 0, 2);
    ScriptedSmtpPeer peer("220 mail.test\r\n", LoginSteps());
    CSMTP smtp("mail.test", 25, peer.Connector());
    ASSERT_TRUE(smtp.ConnectServer(kUser, kPassword, Authenticate::Yes)) << smtp.LastErrorText();
    EXPECT_TRUE(peer.TlsStarted());
    EXPECT_TRUE(peer.Problems().empty()) << peer.Problems().front();
    // RFC 3207 4.2: the client greets again over TLS.
    ASSERT_GE(peer.Commands().size(), 3u);
    EXPECT_EQ(peer.Commands()[2].rfind("EHLO ", 0), 0u);

    ScriptedSmtpPeer failing("220 mail.test\r\n", offer);
    failing.SetTlsFailure("certificate verify failed");
    CSMTP refused("mail.test", 25, failing.Connector());
    EXPECT_FALSE(refused.ConnectServer(kUser, kPassword, Authenticate::Yes));
    // The handshake's own failure message is passed through into LastErrorText.
    EXPECT_NE(refused.LastErrorText().find("certificate verify failed"), std::string::npos)
        << refused.LastErrorText();
    // Nothing of the login went out in the clear.
    EXPECT_EQ(failing.AllReceived().find("AUTH"), std::string::npos);
    EXPECT_EQ(failing.AllReceived().find(B64(kPassword)), std::string::npos);
    EXPECT_TRUE(failing.Problems().empty()) << failing.Problems().front();
}

TEST(CSMTP, ImplicitTlsFromTheFirstByte) {
    struct Case {
        const char* name;
        int port;
        bool forced;
    } cases[] = {{"port 465", 465, false}, {"asked for on another port", 2465, true}};
    for (const auto& c : cases) {
        ScriptedSmtpPeer peer("220 mail.test\r\n", AuthSteps());
        CSMTP smtp("mail.test", c.port, peer.Connector());
        if (c.forced)
            smtp.SetImplicitTls(true);
        ASSERT_TRUE(smtp.ConnectServer(kUser, kPassword, Authenticate::Yes))
            << c.name << ": " << smtp.LastErrorText();
        EXPECT_TRUE(peer.TlsStarted()) << c.name;
        EXPECT_EQ(peer.BytesBeforeTls(), 0u) << c.name << ": TLS before the greeting";
        EXPECT_TRUE(peer.Problems().empty()) << c.name << ": " << peer.Problems().front();
    }

    ScriptedSmtpPeer failing("220 mail.test\r\n", {});
    failing.SetTlsFailure("certificate verify failed");
    CSMTP refused("mail.test", 465, failing.Connector());
    EXPECT_FALSE(refused.ConnectServer("", "", Authenticate::No));
    EXPECT_NE(refused.LastErrorText().find("certificate verify failed"), std::string::npos);
    // When the handshake fails the client sends nothing at all, not even its greeting.
    EXPECT_TRUE(failing.AllReceived().empty());
}

TEST(CSMTP, WithoutLoginThePlainConnectionStays) {
    // Without a login the client ignores the STARTTLS offer and stays on the plain connection.
    ScriptedSmtpPeer plain("220 mail.test\r\n", {{"HELO ", "250-mail.test\r\n250 STARTTLS\r\n"}});
    CSMTP smtp("mail.test", 25, plain.Connector());
    ASSERT_TRUE(smtp.ConnectServer("", "", Authenticate::No)) << smtp.LastErrorText();
    EXPECT_FALSE(plain.TlsStarted());
    EXPECT_TRUE(plain.Problems().empty()) << plain.Problems().front();
}

TEST(CSMTP, LineBreaksInFieldsAndAddressesAreRefusedBeforeSending) {
    struct Case {
        const char* name;
        std::function<void(mail::CMailMessage&)> spoil;
        const char* field;
    };
    // Each case spoils one field with a CR, LF or NUL. The reply-to value is built with an
    // explicit length of 8 because a string literal would end at its NUL. The error must name the
    // field.
    const Case cases[] = {
        {"recipient address",
         [](mail::CMailMessage& m) {
             m.AppendRecipient("a@x.es>\r\nRCPT TO:<evil@x.es", "", mail::CMailMessage::kTo);
         },
         "To"},
        {"blind copy address",
         [](mail::CMailMessage& m) {
             m.AppendRecipient("b@x.es\nDATA", "", mail::CMailMessage::kBcc);
         },
         "Bcc"},
        {"recipient name",
         [](mail::CMailMessage& m) {
             m.AppendRecipient("c@x.es", "C\r\nBcc: d@x.es", mail::CMailMessage::kCc);
         },
         "Cc"},
        {"sender", [](mail::CMailMessage& m) { m.m_senderAddress = "eva@x.es\r\nRSET"; }, "From"},
        {"subject", [](mail::CMailMessage& m) { m.m_subject = "Hola\nContent-Type: text/html"; },
         "Subject"},
        {"reply-to with NUL",
         [](mail::CMailMessage& m) { m.m_replyTo = std::string("r@x.es\0x", 8); }, "Reply-To"},
    };
    for (const auto& c : cases) {
        ScriptedSmtpPeer peer("220 mail.test\r\n", {{"HELO", "250 hi\r\n"}});
        mail::CMailMessage message;
        message.m_senderAddress = "eva@x.es";
        message.m_subject = "S";
        message.m_body = "cuerpo\r\n";
        c.spoil(message);
        CSMTP smtp("mail.test", 25, peer.Connector());
        ASSERT_TRUE(smtp.ConnectServer("", "", Authenticate::No)) << c.name;
        EXPECT_FALSE(smtp.SubmitMessage(message, Built::No)) << c.name;
        EXPECT_EQ(smtp.LastErrorText(), std::string("El campo ") + c.field +
                                            " del mensaje contiene un salto de línea o un carácter "
                                            "nulo.")
            << c.name;
        // The field check runs before MAIL FROM, so only the HELO with the local host name may
        // have gone out.
        EXPECT_EQ(peer.Commands(), std::vector<std::string>{"HELO " + mail::LocalHostName()})
            << c.name << ": nothing after the greeting";
        EXPECT_TRUE(peer.Problems().empty()) << c.name;
    }
}

TEST(CSMTP, TheHeaderBlockGetsTheBodysRepair) {
    ScriptedSmtpPeer peer("220 mail.test\r\n", {{"HELO", "250 hi\r\n"},
                                                {"MAIL", "250 ok\r\n"},
                                                {"RCPT", "250 ok\r\n"},
                                                {"DATA", "354 go\r\n"},
                                                {"<data>", "250 queued\r\n"}});
    mail::CMailMessage message;
    message.m_senderAddress = "eva@x.es";
    message.AppendRecipient("a@x.es", "", mail::CMailMessage::kTo);
    // A header built elsewhere, with bare line feeds and a line that is a lone period.
    message.m_header = "Subject: x\n.\nX-Other: y\r\n\r\n";
    message.m_body = "cuerpo\r\n";
    CSMTP smtp("mail.test", 25, peer.Connector());
    ASSERT_TRUE(smtp.ConnectServer("", "", Authenticate::No));
    ASSERT_TRUE(smtp.SubmitMessage(message, Built::Yes)) << smtp.LastErrorText();
    // The header gets the same repair as the body: bare line feeds become CRLF, and the lone '.'
    // line goes out as "..", ahead of the body.
    EXPECT_EQ(peer.Data(), "Subject: x\r\n..\r\nX-Other: y\r\n\r\ncuerpo\r\n\r\n");
    EXPECT_TRUE(peer.Problems().empty()) << peer.Problems().front();
}

} // namespace
