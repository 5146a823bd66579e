/*
 * Runs an SMTP session over a transport from the connector. ConnectServer opens, greets,
 * optionally moves to TLS and logs in; SubmitMessage sends envelope and data; DisconnectServer
 * quits. Each step goes through Command or its parts: a fresh deadline, one send, one whole reply
 * whose code is matched against that step's kReplies rule. Deadlines, the reply buffer and the TLS
 * and link flags are shared by all steps, and every failure leaves its text in m_lastError.
 */
#include "app/mail/CSMTP.h"

#include "app/mail/CBase64.h"
#include "app/mail/DataBody.h"
#include "app/mail/SmtpReply.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace mail {

namespace {

constexpr size_t kReceiveSize = 1024;

} // namespace

// Indexed by ReplyIndex. A mismatch reads as the received code, ":" and the text, e.g. a 550 on a
// generic step gives "550:" followed by the first text.
const CSMTP::ReplyRule CSMTP::kReplies[6] = {
    {250, " Error en el servidor SMTP."},
    {220, " El servidor de SMTP no està disponible."},
    {354, " El servidor SMTP no està listo."},
    {221, " El servidor SMTP no ha finalizado la sesión."},
    {334, " No se puede autentificar."},
    {235, " Error usuario/contraseña."},
};

CSMTP::CSMTP(std::string server, int port, SmtpConnector connector)
    : m_port(port), m_server(std::move(server)), m_connector(std::move(connector)),
      m_implicitTls(port == 465) {
    if (!m_connector)
        m_connector = ConnectTcp;
}

CSMTP::~CSMTP() = default;

// Leaves the object ready for a new ConnectServer: transport released, reply memory freed, TLS and
// connected flags cleared.
void CSMTP::Drop() {
    m_transport.reset();
    m_tls = false;
    m_reply.clear();
    m_reply.shrink_to_fit();
    m_connected = false;
}

void CSMTP::BeginCommand() {
    // Example: with a 30000 ms reply timeout and 10 s left in the session, the command's deadline
    // is the session's, 10 s away.
    m_commandDeadline =
        std::min(Clock::now() + std::chrono::milliseconds(m_replyTimeoutMs), m_sessionDeadline);
}

std::string CSMTP::TimeoutText() const {
    // The command's deadline is never past the session's: when they meet,
    // it is the session that has run out.
    if (m_commandDeadline >= m_sessionDeadline)
        return "La sesión con el servidor SMTP ha superado " +
               std::to_string((m_sessionTimeoutMs + 999) / 1000) + " segundos.";
    return "El servidor SMTP no ha respondido en " +
           std::to_string((m_replyTimeoutMs + 999) / 1000) + " segundos.";
}

int CSMTP::MillisecondsLeft() {
    // Rounded up, so 0.3 ms left counts as 1 and still allows a try; only a deadline reached or
    // passed gives 0.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(m_commandDeadline - Clock::now()).count();
    if (left > 0)
        return static_cast<int>(left);
    m_lastError = TimeoutText();
    return 0;
}

bool CSMTP::Send(std::string_view text) {
    const int left = MillisecondsLeft();
    if (left == 0)
        return false;
    if (auto sent = m_transport->Send(text, left); !sent) {
        m_lastError = sent.error().code == ETIMEDOUT ? TimeoutText() : "Socket Error";
        return false;
    }
    return true;
}

bool CSMTP::ReadReply(int index) {
    m_reply.clear();
    m_linkFailed = true; // until a whole reply has come
    char buffer[kReceiveSize];
    // Each read gets only what is left of the same deadline, so a reply split over several
    // 1024-byte reads is joined without extending it. A read of 0 bytes is treated as a socket
    // error.
    do {
        const int left = MillisecondsLeft();
        if (left == 0)
            return false;
        auto got = m_transport->Receive(buffer, sizeof buffer, left);
        if (!got && got.error().code == ETIMEDOUT) {
            m_lastError = TimeoutText();
            return false;
        }
        if (!got || *got == 0) {
            m_lastError = "Socket Error";
            return false;
        }
        AppendReplyPiece(m_reply, std::string_view(buffer, *got));
    } while (!ReplyComplete(m_reply));

    m_linkFailed = false;
    const int code = ReplyCode(m_reply);
    const ReplyRule& rule = kReplies[index];
    if (code == rule.code)
        return true;
    m_lastError = std::to_string(code) + ":" + rule.text;
    return false;
}

bool CSMTP::ConnectServer(const std::string& user, const std::string& password,
                          Authenticate authenticate) {
    if (m_connected)
        return true;
    m_sessionDeadline = Clock::now() + std::chrono::milliseconds(m_sessionTimeoutMs);
    BeginCommand(); // the connection and the greeting
    auto transport = m_connector(m_server, m_port);
    if (!transport) {
        m_lastError = transport.error().code == kSocketCreateFailed
                          ? "Imposible crear el socket."
                          : "No se puede conectar con el servidor";
        return false;
    }
    m_transport = std::move(*transport);

    // With implicit TLS the handshake comes first, since the greeting itself arrives over TLS. It
    // runs under the deadline set for the connection.
    if (m_implicitTls && !StartTls()) {
        Drop();
        return false;
    }
    if (!ReadReply(kGreeting)) {
        // Timeout texts are kept. Any other greeting failure, a socket error or a code other than
        // 220, is reported as the server not responding.
        if (m_lastError.rfind("El servidor SMTP no ha respondido", 0) != 0 &&
            m_lastError.rfind("La sesión con el servidor SMTP", 0) != 0)
            m_lastError = "El servidor no responde.";
        Drop();
        return false;
    }
    const bool login = authenticate == Authenticate::Yes;
    const std::string greeting = (login ? "EHLO " : "HELO ") + LocalHostName() + "\r\n";
    if (!Command(greeting, kGeneric)) {
        Drop();
        return false;
    }
    if (login && !m_tls) {
        // Never a password in the clear: no STARTTLS, no login.
        if (!OffersStartTls(m_reply)) {
            m_lastError = "El servidor SMTP no ofrece una conexión segura (STARTTLS); "
                          "no se envía la contraseña.";
            Drop();
            return false;
        }
        // After STARTTLS the greeting is sent again, as RFC 3207 has the client start over with
        // EHLO on the new channel. With implicit TLS m_tls is already set and this block is
        // skipped.
        if (!UpgradeToTls() || !Command(greeting, kGeneric)) {
            Drop();
            return false;
        }
    }
    if (login) {
        if (!Login(user, password)) {
            Drop();
            return false;
        }
    }
    m_connected = true;
    return true;
}

bool CSMTP::Command(std::string_view line, int index) {
    BeginCommand();
    return Send(line) && ReadReply(index);
}

// The STARTTLS reply is checked with the greeting rule, since both expect 220.
bool CSMTP::UpgradeToTls() {
    // The handshake belongs to the STARTTLS command.
    return Command("STARTTLS\r\n", kGreeting) && StartTls();
}

bool CSMTP::StartTls() {
    const int left = MillisecondsLeft();
    if (left == 0)
        return false;
    if (auto upgraded = m_transport->StartTls(m_server, left); !upgraded) {
        m_lastError = "No se puede establecer una conexión segura con el servidor: " +
                      upgraded.error().context;
        return false;
    }
    m_tls = true;
    return true;
}

// AUTH LOGIN and the user name each expect 334, the password 235. The && stops at the first
// refusal, so the password goes out only after the user name is accepted.
bool CSMTP::Login(const std::string& user, const std::string& password) {
    const CBase64 base64;
    return Command("AUTH LOGIN\r\n", kAuthStep) &&
           Command(base64.Encode(user) + "\r\n", kAuthStep) &&
           Command(base64.Encode(password) + "\r\n", kAuthDone);
}

bool CSMTP::SubmitMessage(CMailMessage& message, Built built) {
    if (!m_connected) {
        m_lastError = "Must be connected";
        return false;
    }
    if (built == Built::No)
        BuildMessageText(message);
    return TransmitMessage(message);
}

bool CSMTP::TransmitMessage(CMailMessage& message) {
    if (!m_connected) {
        m_lastError = "Must be connected";
        return false;
    }
    // Before anything goes out: a line break in a field or an address would
    // end its command or header line and start one of the sender's choice.
    if (const std::string field = message.ForbiddenCharacterField(); !field.empty()) {
        m_lastError =
            "El campo " + field + " del mensaje contiene un salto de línea o un carácter nulo.";
        return false;
    }
    if (!Command("MAIL FROM:" + ReversePath(message.m_senderAddress) + "\r\n", kGeneric))
        return false;

    // A refused recipient does not stop the others or the message.
    CMailMessage::CRecipient recipient;
    // RCPT is sent without Command so a refused code can be passed over. Only m_linkFailed, a
    // reply that never came whole, stops the message.
    for (int i = 0; message.RecipientAt(i, recipient); ++i) {
        BeginCommand();
        if (!Send("RCPT TO:<" + recipient.address + ">\r\n"))
            return false;
        if (!ReadReply(kGeneric) && m_linkFailed)
            return false;
    }

    if (!Command("DATA\r\n", kData))
        return false;
    // From here the header and body share the session's deadline, however many sends they take.
    BeginData();
    const auto send = [this](std::string_view piece) { return Send(piece); };
    if (!PrepareDataBody(message.m_header, send) || !PrepareDataBody(message.m_body, send))
        return false;
    return Command("\r\n.\r\n", kGeneric);
}

bool CSMTP::DisconnectServer() {
    if (!m_connected)
        return true;
    const bool done = Command("QUIT\r\n", kQuit);
    // Dropped whether QUIT succeeded or not, so the object can connect again; the result is
    // QUIT's.
    Drop();
    return done;
}

} // namespace mail
