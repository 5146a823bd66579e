#include "app/mail/CSMTP.h"

#include "app/mail/CBase64.h"
#include "app/mail/DataBody.h"
#include "app/mail/SmtpReply.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace mail {

namespace {

constexpr size_t kReceiveSize = 1024;

} // namespace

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

void CSMTP::Drop() {
    m_transport.reset();
    m_tls = false;
    m_reply.clear();
    m_reply.shrink_to_fit();
    m_connected = false;
}

bool CSMTP::Send(std::string_view text) {
    if (m_transport->Send(text))
        return true;
    m_lastError = "Socket Error";
    return false;
}

bool CSMTP::ReadReply(int index) {
    m_reply.clear();
    m_linkFailed = true; // until a whole reply has come
    char buffer[kReceiveSize];
    do {
        auto got = m_transport->Receive(buffer, sizeof buffer, m_replyTimeoutMs);
        if (!got && got.error().code == ETIMEDOUT) {
            m_lastError = "El servidor SMTP no ha respondido en " +
                          std::to_string((m_replyTimeoutMs + 999) / 1000) + " segundos.";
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
    auto transport = m_connector(m_server, m_port);
    if (!transport) {
        m_lastError = transport.error().code == kSocketCreateFailed
                          ? "Imposible crear el socket."
                          : "No se puede conectar con el servidor";
        return false;
    }
    m_transport = std::move(*transport);

    if (m_implicitTls && !StartTls()) {
        Drop();
        return false;
    }
    if (!ReadReply(kGreeting)) {
        if (m_lastError.rfind("El servidor SMTP no ha respondido", 0) != 0)
            m_lastError = "El servidor no responde.";
        Drop();
        return false;
    }
    const bool login = authenticate == Authenticate::Yes;
    const std::string greeting = (login ? "EHLO " : "HELO ") + LocalHostName() + "\r\n";
    if (!Send(greeting) || !ReadReply(kGeneric)) {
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
        if (!UpgradeToTls() || !Send(greeting) || !ReadReply(kGeneric)) {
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

bool CSMTP::UpgradeToTls() {
    return Send("STARTTLS\r\n") && ReadReply(kGreeting) && StartTls();
}

bool CSMTP::StartTls() {
    if (auto upgraded = m_transport->StartTls(m_server); !upgraded) {
        m_lastError = "No se puede establecer una conexión segura con el servidor: " +
                      upgraded.error().context;
        return false;
    }
    m_tls = true;
    return true;
}

bool CSMTP::Login(const std::string& user, const std::string& password) {
    const CBase64 base64;
    return Send("AUTH LOGIN\r\n") && ReadReply(kAuthStep) && Send(base64.Encode(user) + "\r\n") &&
           ReadReply(kAuthStep) && Send(base64.Encode(password) + "\r\n") && ReadReply(kAuthDone);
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
    if (!Send("MAIL FROM:" + ReversePath(message.m_senderAddress) + "\r\n") || !ReadReply(kGeneric))
        return false;

    // A refused recipient does not stop the others or the message.
    CMailMessage::CRecipient recipient;
    for (int i = 0; message.RecipientAt(i, recipient); ++i) {
        if (!Send("RCPT TO:<" + recipient.address + ">\r\n"))
            return false;
        if (!ReadReply(kGeneric) && m_linkFailed)
            return false;
    }

    if (!Send("DATA\r\n") || !ReadReply(kData))
        return false;
    const auto send = [this](std::string_view piece) { return Send(piece); };
    if (!PrepareDataBody(message.m_header, send) || !PrepareDataBody(message.m_body, send))
        return false;
    return Send("\r\n.\r\n") && ReadReply(kGeneric);
}

bool CSMTP::DisconnectServer() {
    if (!m_connected)
        return true;
    const bool done = Send("QUIT\r\n") && ReadReply(kQuit);
    Drop();
    return done;
}

} // namespace mail
