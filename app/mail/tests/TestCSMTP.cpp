#include "app/mail/CBase64.h"
#include "app/mail/CSMTP.h"

#include "app/mail/tests/ScriptedSmtpPeer.h"

#include <gtest/gtest.h>

namespace {

using mail::Authenticate;
using mail::Built;
using mail::CSMTP;
using mail::testing::ScriptedSmtpPeer;
using Step = ScriptedSmtpPeer::Step;

const std::string kUser = "usuario";
const std::string kPassword = "s3creta!";

std::string B64(const std::string& s) {
    return mail::CBase64().Encode(s);
}

std::vector<Step> LoginSteps() {
    return {{"EHLO ", "250-mail.test\r\n250-AUTH LOGIN\r\n250 8BITMIME\r\n"},
            {"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
            {B64(kUser), "334 UGFzc3dvcmQ6\r\n"},
            {B64(kPassword), "235 ok\r\n"}};
}

std::vector<Step> Concat(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Step> Slice(std::vector<Step> steps, size_t from, size_t to) {
    return {steps.begin() + static_cast<long>(from), steps.begin() + static_cast<long>(to)};
}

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
         {{"EHLO ", "250 mail.test\r\n"}, {"AUTH LOGIN", "504 unknown\r\n"}},
         Authenticate::Yes,
         "504: No se puede autentificar.",
         {"EHLO", "AUTH LOGIN"}},
        {"password refused 535",
         Concat(Slice(LoginSteps(), 0, 3), {{B64(kPassword), "535 5.7.8 bad\r\n"}}),
         Authenticate::Yes,
         "535: Error usuario/contraseña.",
         {"EHLO", "AUTH LOGIN", B64(kUser), B64(kPassword)}},
        {"dropped after EHLO", {{"EHLO ", "", true}}, Authenticate::Yes, "Socket Error", {"EHLO"}},
    };
    for (const Case& c : cases) {
        ScriptedSmtpPeer peer(c.greeting, c.steps);
        CSMTP smtp("mail.test", 25, peer.Connector());
        EXPECT_FALSE(smtp.ConnectServer(kUser, kPassword, c.auth)) << c.name;
        EXPECT_EQ(smtp.LastErrorText(), c.lastError) << c.name;
        EXPECT_FALSE(smtp.IsConnected()) << c.name;
        std::vector<std::string> verbs;
        for (const auto& command : peer.Commands())
            verbs.push_back(command.substr(0, command.find(' ')));
        std::vector<std::string> expected;
        for (const auto& command : c.commands)
            expected.push_back(command.substr(0, command.find(' ')));
        EXPECT_EQ(verbs, expected) << c.name;
        EXPECT_TRUE(peer.Problems().empty()) << c.name << ": " << peer.Problems().front();
        // The secret never ends up in the error text.
        EXPECT_EQ(smtp.LastErrorText().find(kPassword), std::string::npos);
        EXPECT_EQ(smtp.LastErrorText().find(B64(kPassword)), std::string::npos);
    }
}

TEST(CSMTP, UnreachableServer) {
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
        Concat(LoginSteps(), {{"MAIL From: <eva@x.es>", "250 ok\r\n"},
                              {"RCPT TO: <a@x.es>", "250 ok\r\n"},
                              {"RCPT TO: <refused@x.es>", "550 5.1.1 no such user\r\n"},
                              {"RCPT TO: <b@x.es>", "250 ok\r\n"},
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
        {"sender refused", {{"MAIL From", "553 no\r\n"}}, "553: Error en el servidor SMTP."},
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
        ScriptedSmtpPeer peer("220 mail.test\r\n", Concat({{"HELO", "250 hi\r\n"}}, c.steps));
        auto owned = BuiltMessage();
        mail::CMailMessage& message = *owned;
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
    EXPECT_FALSE(smtp.DisconnectServer());
    EXPECT_EQ(smtp.LastErrorText(), "500: El servidor SMTP no ha finalizado la sesión.");
    EXPECT_FALSE(smtp.IsConnected());
}

TEST(CSMTP, StartTlsBeforeTheLogin) {
    const std::vector<Step> offer = {
        {"EHLO ", "250-mail.test\r\n250-STARTTLS\r\n250 AUTH LOGIN\r\n"},
        {"STARTTLS", "220 go ahead\r\n"}};
    ScriptedSmtpPeer peer("220 mail.test\r\n", Concat(offer, LoginSteps()));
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
    EXPECT_NE(refused.LastErrorText().find("certificate verify failed"), std::string::npos)
        << refused.LastErrorText();
    // Nothing of the login went out in the clear.
    EXPECT_EQ(failing.AllReceived().find("AUTH"), std::string::npos);
    EXPECT_EQ(failing.AllReceived().find(B64(kPassword)), std::string::npos);
    EXPECT_TRUE(failing.Problems().empty()) << failing.Problems().front();
}

TEST(CSMTP, NoTlsWithoutTheOfferOrWithoutLogin) {
    ScriptedSmtpPeer plain("220 mail.test\r\n", LoginSteps());
    CSMTP smtp("mail.test", 25, plain.Connector());
    ASSERT_TRUE(smtp.ConnectServer(kUser, kPassword, Authenticate::Yes)) << smtp.LastErrorText();
    EXPECT_FALSE(plain.TlsStarted());

    // "STARTTLS" inside another keyword's line is no offer.
    ScriptedSmtpPeer other(
        "220 mail.test\r\n",
        Concat({{"EHLO ", "250-mail.test\r\n250 X-NOSTARTTLS\r\n"}}, Slice(LoginSteps(), 1, 4)));
    CSMTP second("mail.test", 25, other.Connector());
    EXPECT_TRUE(second.ConnectServer(kUser, kPassword, Authenticate::Yes))
        << second.LastErrorText();
    EXPECT_FALSE(other.TlsStarted());
    EXPECT_TRUE(other.Problems().empty()) << other.Problems().front();
}

} // namespace
