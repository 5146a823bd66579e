#include "app/mail/CSMTP.h"

#include "app/mail/CBase64.h"
#include "app/mail/DataBody.h"

#include <cctype>
#include <cstdlib>

namespace mail {

namespace {

constexpr size_t kReceiveSize = 1024;
// A reply longer than this is cut; its code and ending are still read.
constexpr size_t kReplyLimit = 64 * 1024;

// The reply is complete when its last line is "ddd" or "ddd <text>" and
// has its line end.
bool ReplyComplete(std::string_view reply) {
    if (reply.empty() || reply.back() != '\n')
        return false;
    std::string_view rest = reply.substr(0, reply.size() - 1);
    if (!rest.empty() && rest.back() == '\r')
        rest.remove_suffix(1);
    const size_t previous = rest.rfind('\n');
    const std::string_view last =
        previous == std::string_view::npos ? rest : rest.substr(previous + 1);
    return last.size() < 4 || last[3] != '-';
}

// RFC 3207: the EHLO answer lists "STARTTLS" as a line of its own.
bool OffersStartTls(const std::string& reply) {
    size_t line = 0;
    while (line < reply.size()) {
        size_t end = reply.find('\n', line);
        if (end == std::string::npos)
            end = reply.size();
        std::string keyword =
            reply.substr(line + 4 > end ? end : line + 4, end - std::min(end, line + 4));
        while (!keyword.empty() && (keyword.back() == '\r' || keyword.back() == ' '))
            keyword.pop_back();
        for (char& c : keyword)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (keyword == "STARTTLS")
            return true;
        line = end + 1;
    }
    return false;
}

// RFC 5321 4.1.2: the reverse-path is an address in angle brackets. The
// sender text may carry a display name ("\"Name\"<address>"), which servers
// refuse there, so only the address goes out.
std::string ReversePath(const std::string& sender) {
    const size_t open = sender.find('<');
    const size_t close = open == std::string::npos ? open : sender.find('>', open);
    if (close != std::string::npos)
        return sender.substr(open, close - open + 1);
    const size_t first = sender.find_first_not_of(' ');
    const size_t last = sender.find_last_not_of(' ');
    return "<" +
           (first == std::string::npos ? std::string() : sender.substr(first, last - first + 1)) +
           ">";
}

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
    : m_port(port), m_server(std::move(server)), m_connector(std::move(connector)) {
    if (!m_connector)
        m_connector = ConnectTcp;
}

CSMTP::~CSMTP() = default;

void CSMTP::Drop() {
    m_transport.reset();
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
    char buffer[kReceiveSize];
    do {
        auto got = m_transport->Receive(buffer, sizeof buffer);
        if (!got || *got == 0) {
            m_lastError = "Socket Error";
            return false;
        }
        m_reply.append(buffer, *got);
        // Keep the code and the tail of an endless reply, not all of it.
        if (m_reply.size() > kReplyLimit)
            m_reply.erase(4, m_reply.size() - 4 - kReceiveSize);
    } while (!ReplyComplete(m_reply));

    const int code = std::atoi(m_reply.substr(0, 3).c_str());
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

    if (!ReadReply(kGreeting)) {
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
    if (login) {
        if (OffersStartTls(m_reply) &&
            (!UpgradeToTls() || !Send(greeting) || !ReadReply(kGeneric))) {
            Drop();
            return false;
        }
        if (!Login(user, password)) {
            Drop();
            return false;
        }
    }
    m_connected = true;
    return true;
}

bool CSMTP::UpgradeToTls() {
    if (!Send("STARTTLS\r\n") || !ReadReply(kGreeting))
        return false;
    if (auto upgraded = m_transport->StartTls(m_server); !upgraded) {
        m_lastError = "No se puede establecer una conexión segura con el servidor: " +
                      upgraded.error().context;
        return false;
    }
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
    if (!Send("MAIL From: " + ReversePath(message.m_senderAddress) + "\r\n") ||
        !ReadReply(kGeneric))
        return false;

    // A refused recipient does not stop the others or the message.
    CMailMessage::CRecipient recipient;
    for (int i = 0; message.RecipientAt(i, recipient); ++i) {
        if (!Send("RCPT TO: <" + recipient.address + ">\r\n"))
            return false;
        if (!ReadReply(kGeneric) && m_lastError == "Socket Error")
            return false;
    }

    if (!Send("DATA\r\n") || !ReadReply(kData))
        return false;
    if (!Send(message.m_header))
        return false;
    if (!PrepareDataBody(message.m_body, [this](std::string_view piece) { return Send(piece); }))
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
