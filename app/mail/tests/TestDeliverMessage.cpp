/*
 * Drives DeliverMessage, ComposeAndSend and ComposeAndSendFile against ScriptedSmtpPeer objects,
 * which replay a fixed SMTP dialogue, while a headless UI backend records every message box.
 * FillPlaceholders and ParseSmtpServer are also tested here, each on a table of cases. Each peer
 * is handed over through an endpoint pair of port and connector. The tests check the result code,
 * whether the message object is kept, the exact texts and buttons shown, and that each peer saw
 * nothing off its script.
 */
#include "app/mail/ComposeAndSend.h"
#include "app/mail/DeliverMessage.h"
#include "app/mail/MailTexts.h"
#include "app/mail/SmtpServerAddress.h"

#include "app/language/LanguageModules.h"

#include "app/mail/tests/ScriptedSmtpPeer.h"
#include "ui/DialogResult.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace {

using mail::testing::ScriptedSmtpPeer;
using Step = ScriptedSmtpPeer::Step;

class DeliverMessageTest : public ::testing::Test {
protected:
    ui::HeadlessBackend backend;
    // This is declared after backend, so the backend already exists when it is installed and is
    // destroyed only after this scope uninstalls it.
    ui::ScopedBackend installed{backend};

    // Returns the texts of the message boxes shown so far, in the order they appeared.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (const auto& m : backend.Messages())
            texts.push_back(m.request.text);
        return texts;
    }
};

std::unique_ptr<mail::CMailMessage> Message() {
    std::unique_ptr<mail::CMailMessage> m =
        mail::ComposeMessage("s@x.es", "", "Ana <a@x.es>;b@x.es", "Contrato", "hola", {}, "", 0);
    m->BuildMessageText();
    return m;
}

// Each step pairs the command the peer expects with its canned reply. This opening uses plain
// HELO, with no authentication.
const std::vector<Step> kHelo = {{"HELO", "250 hi\r\n"}};
// The second RCPT gets 550 and DATA still follows, so one refused recipient does not stop the
// transfer. The last step answers the message content with 250.
const std::vector<Step> kTransmit = {{"MAIL FROM:<s@x.es>", "250 ok\r\n"},
                                     {"RCPT TO:<a@x.es>", "250 ok\r\n"},
                                     {"RCPT TO:<b@x.es>", "550 no\r\n"},
                                     {"DATA", "354 go\r\n"},
                                     {"<data>", "250 queued\r\n"}};

// Joins script fragments in order, so a dialogue can be built from kHelo, kTransmit and a closing
// step.
std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
    std::vector<Step> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A successful delivery returns kDelivered, empties the caller's unique_ptr and shows no message
// box.
TEST_F(DeliverMessageTest, DeliveredMessageIsTakenAndNothingShown) {
    ScriptedSmtpPeer peer("220 x\r\n", Join({kHelo, kTransmit, {{"QUIT", "221 bye\r\n"}}}));
    auto message = Message();
    EXPECT_EQ(mail::DeliverMessage(message, "mail.test", "", "", mail::Authenticate::No,
                                   {25, peer.Connector()}),
              mail::kDelivered);
    EXPECT_EQ(message, nullptr);
    EXPECT_TRUE(Shown().empty());
    // gtest evaluates the streamed front() only when the expectation fails, that is, only when
    // Problems is not empty.
    EXPECT_TRUE(peer.Problems().empty()) << peer.Problems().front();
}

// The first two cases are a 421 greeting that asks whether to retry; OK gives kRetry and Cancel
// gives kFailed. A refused sender gives one plain error box listing the recipients. An unanswered
// QUIT is a failure, yet the message is not kept once its data was accepted.
TEST_F(DeliverMessageTest, FailuresAndTheirMessages) {
    struct Case {
        const char* name;
        std::string greeting;
        std::vector<Step> steps;
        int answer; // for the question, 0 when none is asked
        int result;
        bool messageKept;
        std::string shown;
    } cases[] = {
        {"greeting 421, cancel",
         "421 busy\r\n",
         {},
         ui::kIdCancel,
         mail::kFailed,
         true,
         "La conexión ha fallado : El servidor no responde. \nCompruebe la configuración.\nPulse "
         "Aceptar si desea "
         "reintentar el envio."},
        {"greeting 421, retry",
         "421 busy\r\n",
         {},
         ui::kIdOk,
         mail::kRetry,
         true,
         "La conexión ha fallado : El servidor no responde. \nCompruebe la configuración.\nPulse "
         "Aceptar si desea "
         "reintentar el envio."},
        {"sender refused", "220 x\r\n", Join({kHelo, {{"MAIL", "553 no\r\n"}}}), 0, mail::kFailed,
         true,
         "Error en el envio de correo <Contrato> : 553: Error en el servidor SMTP. A: Ana "
         "<a@x.es>,<b@x.es>\n"
         "Compruebe la configuración."},
        {"QUIT unanswered", "220 x\r\n", Join({kHelo, kTransmit, {{"QUIT", "", true}}}), 0,
         mail::kFailed, false,
         "Error al desconectar con el SMTP : Es posible que el correo no haya sido enviado! Socket "
         "Error"},
    };
    for (const Case& c : cases) {
        // Each case gets its own backend, so its single box is counted alone. This ScopedBackend
        // replaces the fixture's backend for the iteration.
        ui::HeadlessBackend fresh;
        ui::ScopedBackend use(fresh);
        // Only cases that ask a question queue an answer; the others expect a plain report.
        if (c.answer)
            fresh.SetNextMessageAnswer(c.answer);
        ScriptedSmtpPeer peer(c.greeting, c.steps);
        auto message = Message();
        EXPECT_EQ(mail::DeliverMessage(message, "mail.test", "", "", mail::Authenticate::No,
                                       {25, peer.Connector()}),
                  c.result)
            << c.name;
        EXPECT_EQ(message != nullptr, c.messageKept) << c.name;
        ASSERT_EQ(fresh.Messages().size(), 1u) << c.name;
        EXPECT_EQ(fresh.Messages()[0].request.text, c.shown) << c.name;
        // The buttons separate the two kinds of box: a question offers OK and Cancel, a report
        // offers only OK.
        EXPECT_EQ(fresh.Messages()[0].request.buttons,
                  c.answer ? ui::MessageButtons::OkCancel : ui::MessageButtons::Ok)
            << c.name;
        EXPECT_TRUE(peer.Problems().empty()) << c.name << ": " << peer.Problems().front();
    }
}

// The server advertises STARTTLS, the client greets again with EHLO after it, and a 535 after the
// password is reported with the connection-failure text.
TEST_F(DeliverMessageTest, PasswordRefusedIsAConnectionFailure) {
    // The login goes over TLS: STARTTLS first.
    ScriptedSmtpPeer peer("220 x\r\n", {{"EHLO", "250-x\r\n250 STARTTLS\r\n"},
                                        {"STARTTLS", "220 go\r\n"},
                                        {"EHLO", "250 x\r\n"},
                                        {"AUTH LOGIN", "334 VXNlcm5hbWU6\r\n"},
                                        {"dQ==", "334 UGFzc3dvcmQ6\r\n"},
                                        {"cHc=", "535 5.7.8 no\r\n"}});
    // Cancel answers the retry question, so no second connection is made and the result is
    // kFailed.
    backend.SetNextMessageAnswer(ui::kIdCancel);
    auto message = Message();
    EXPECT_EQ(mail::DeliverMessage(message, "mail.test", "u", "pw", mail::Authenticate::Yes,
                                   {25, peer.Connector()}),
              mail::kFailed);
    ASSERT_EQ(Shown().size(), 1u);
    // A substring check, because more text follows the reason in the box.
    EXPECT_NE(Shown()[0].find("La conexión ha fallado : 535: Error usuario/contraseña."),
              std::string::npos)
        << Shown()[0];
    EXPECT_TRUE(peer.Problems().empty()) << peer.Problems().front();
}

TEST_F(DeliverMessageTest, ComposeAndSendRetriesThenReportsSuccess) {
    // The first connection gets 421, the user asks to retry, the second delivers.
    ScriptedSmtpPeer busy("421 busy\r\n", {});
    ScriptedSmtpPeer ready("220 x\r\n", Join({kHelo, kTransmit, {{"QUIT", "221 bye\r\n"}}}));
    int attempts = 0;
    // Sends the first connection to the busy peer and any later one to the ready peer, counting
    // attempts. The queued OK answers the retry question raised by the 421.
    const mail::SmtpConnector alternate = [&](const std::string& server, int port) {
        return (attempts++ == 0 ? busy.Connector() : ready.Connector())(server, port);
    };
    backend.SetNextMessageAnswer(ui::kIdOk);
    EXPECT_TRUE(mail::ComposeAndSend("mail.test", "s@x.es", "", "Ana <a@x.es>;b@x.es", "Contrato",
                                     "hola", {}, "", "", "", false, "", 0, {25, alternate}));
    EXPECT_EQ(attempts, 2);
    // Two boxes appear: the retry question, then the success report.
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], "El correo ha sido enviado con éxito.");
    EXPECT_TRUE(ready.Problems().empty()) << ready.Problems().front();

    ScriptedSmtpPeer again("220 x\r\n", Join({kHelo, kTransmit, {{"QUIT", "221 bye\r\n"}}}));
    // On success ComposeAndSendFile shows the text it is given, instead of the standard sent text.
    EXPECT_TRUE(mail::ComposeAndSendFile(
        "mail.test", "s@x.es", "", "Ana <a@x.es>;b@x.es", "Contrato", "hola", "", "", "", "", false,
        "La copia ha sido enviada correctamente", 0, {25, again.Connector()}));
    EXPECT_EQ(Shown().back(), "La copia ha sido enviada correctamente");
}

// The failed delivery's error box is the only one shown; ComposeAndSend adds no second box of its
// own.
TEST_F(DeliverMessageTest, ComposeAndSendFailureShowsOnlyTheDeliveryMessage) {
    ScriptedSmtpPeer peer("220 x\r\n", Join({kHelo, {{"MAIL", "451 later\r\n"}}}));
    EXPECT_FALSE(mail::ComposeAndSend("mail.test", "s@x.es", "", "a@x.es", "S", "hola", {}, "", "",
                                      "", false, "", 0, {25, peer.Connector()}));
    ASSERT_EQ(Shown().size(), 1u);
    // rfind with position 0 is a starts-with check.
    EXPECT_EQ(Shown()[0].rfind("Error en el envio de correo <S> : 451:", 0), 0u) << Shown()[0];
    EXPECT_EQ(backend.Messages()[0].request.icon, ui::MessageIcon::Error);
}

TEST_F(DeliverMessageTest, MessagesComeFromTheInterfaceLanguage) {
    ui::ResourceSet english;
    english.SetString(mail::kConnectFailedText, "The connection failed : %d \nPress OK to retry.");
    english.SetString(mail::kSentText, ""); // empty counts as missing: the program's text is used
    // The English module supplies only the connect-failure text. The empty sent text falls back to
    // the program's own text, as the expected list shows.
    SetLanguageModules(LanguageModule::FromResources(english), nullptr);

    ScriptedSmtpPeer busy("421 busy\r\n", {});
    ScriptedSmtpPeer ready("220 x\r\n", Join({kHelo, kTransmit, {{"QUIT", "221 bye\r\n"}}}));
    int attempts = 0;
    const mail::SmtpConnector alternate = [&](const std::string& server, int port) {
        return (attempts++ == 0 ? busy.Connector() : ready.Connector())(server, port);
    };
    backend.SetNextMessageAnswer(ui::kIdOk);
    const bool sent = mail::ComposeAndSend("mail.test", "s@x.es", "", "a@x.es;b@x.es", "S", "hola",
                                           {}, "", "", "", false, "", 0, {25, alternate});
    // Reset straight after the call, so the English texts cannot stay installed for later tests
    // whatever the checks below do.
    SetLanguageModules(nullptr, nullptr);
    EXPECT_TRUE(sent);
    // The %d in the English text receives the reason text, a string, so placeholders are filled by
    // position and not by printf type.
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           "The connection failed : El servidor no responde. \nPress OK to retry.",
                           "El correo ha sido enviado con éxito."}));
}

// %s and %d each take the next value in order, and %% gives %. A value is copied in literally,
// even when it contains %s, %d or %n. A missing value gives an empty string. An unknown %x and a
// trailing % are left as they are.
TEST(MailTexts, FillPlaceholdersNeverReadsValuesAsFormats) {
    struct Case {
        const char* text;
        std::vector<std::string> values;
        const char* expected;
    } cases[] = {
        {"a %s b %d c", {"1", "2"}, "a 1 b 2 c"},
        {"%d%%", {"50"}, "50%"},
        {"<%s>", {"%s%d%n"}, "<%s%d%n>"},
        {"%s and %s", {"one"}, "one and "},
        {"100% %x", {}, "100% %x"},
        {"end %", {}, "end %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mail::FillPlaceholders(c.text, c.values), c.expected) << c.text;
}

} // namespace

// A port is taken only when the text after the last colon is all digits between 1 and 65535, and
// brackets are stripped around an IPv6 host. A bare IPv6 address gets no port, because its colons
// cannot be told apart from a port separator. Any other text stays whole as the host, with port 0.
TEST(SmtpServerAddress, HostAndOptionalPort) {
    struct Case {
        const char* text;
        const char* host;
        int port;
    } cases[] = {
        {"smtp.correo.es", "smtp.correo.es", 0},
        {"smtp.correo.es:587", "smtp.correo.es", 587},
        {"10.0.0.5:465", "10.0.0.5", 465},
        {"[::1]:2525", "::1", 2525},
        {"[2001:db8::5]", "2001:db8::5", 0},
        {"2001:db8::5", "2001:db8::5", 0}, // bare IPv6: no port
        // Not a port: the text stays the host, and the connection fails on it.
        {"smtp.correo.es:", "smtp.correo.es:", 0},
        {"smtp.correo.es:0", "smtp.correo.es:0", 0},
        {"smtp.correo.es:65536", "smtp.correo.es:65536", 0},
        {"smtp.correo.es:25x", "smtp.correo.es:25x", 0},
        {"smtp.correo.es:-25", "smtp.correo.es:-25", 0},
        {"[::1]:99999", "[::1]:99999", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        const mail::SmtpServerAddress parsed = mail::ParseSmtpServer(c.text);
        EXPECT_EQ(parsed.host, c.host) << c.text;
        EXPECT_EQ(parsed.port, c.port) << c.text;
    }
}
