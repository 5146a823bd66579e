#pragma once
// The SMTP client: delivers one built message over one connection, with an
// optional AUTH LOGIN. Every failure is reported through LastErrorText()
// ("OK" until one happens); nothing is thrown.
//
//   CSMTP smtp(server, 25);
//   smtp.ConnectServer(user, password, Authenticate::Yes);
//   smtp.SubmitMessage(message, Built::Yes);
//   smtp.DisconnectServer();
//
// With authentication the greeting is EHLO, and the login only ever goes
// over TLS (server certificate checked, see SmtpTransport.h): the
// connection turns into TLS with STARTTLS (RFC 3207) before the login, and
// a server that does not offer it, or an upgrade that fails, fails the
// connection before any password is sent. Port 465 speaks TLS from the
// first byte (RFC 8314 implicit TLS; SetImplicitTls for other ports). A
// connection without login may stay in the clear. The password and its
// Base64 form are sent and never kept or shown.
//
// Commands follow RFC 5321 4.1.2 ("MAIL FROM:<address>", "RCPT TO:<address>",
// no blank after the colon). A CR, LF or NUL in any header field or address
// refuses the message before anything is sent; the header block goes out
// with the body's line-end repair and dot-stuffing (DataBody.h).
//
// Each reply may take kDefaultReplyTimeoutMs (SetReplyTimeout); a server
// that stays silent longer fails the step with a message saying so.

#include "app/mail/CMailMessage.h"
#include "app/mail/SmtpTransport.h"

#include <memory>
#include <string>

namespace mail {

enum class Authenticate { No, Yes };
enum class Built { No, Yes };

class CSMTP {
public:
    struct ReplyRule {
        int code;
        const char* text; // with its leading blank
    };
    // The expected code of each protocol step and the text of a mismatch.
    static const ReplyRule kReplies[6];
    enum ReplyIndex {
        kGeneric = 0,
        kGreeting = 1,
        kData = 2,
        kQuit = 3,
        kAuthStep = 4,
        kAuthDone = 5
    };

    // connector: how to reach the server; the real network when empty.
    CSMTP(std::string server, int port, SmtpConnector connector = {});
    virtual ~CSMTP();
    CSMTP(const CSMTP&) = delete;
    CSMTP& operator=(const CSMTP&) = delete;

    bool ConnectServer(const std::string& user, const std::string& password,
                       Authenticate authenticate);
    bool SubmitMessage(CMailMessage& message, Built built);
    bool DisconnectServer();
    const std::string& LastErrorText() const { return m_lastError; }
    void SetReplyTimeout(int milliseconds) { m_replyTimeoutMs = milliseconds; }
    void SetImplicitTls(bool on) { m_implicitTls = on; }
    bool IsConnected() const { return m_connected; }

protected:
    virtual void BuildMessageText(CMailMessage& message) { message.BuildMessageText(); }
    virtual bool TransmitMessage(CMailMessage& message);

private:
    bool Send(std::string_view text);
    // Reads one whole reply (RFC 5321 4.2.1: lines "ddd-" go on, "ddd " ends
    // it) and compares its code with the rule of index.
    bool ReadReply(int index);
    bool UpgradeToTls();
    bool StartTls();
    bool Login(const std::string& user, const std::string& password);
    void Drop();

    std::string m_lastError = "OK";
    bool m_connected = false;
    int m_port;
    std::string m_server;
    SmtpConnector m_connector;
    std::unique_ptr<SmtpTransport> m_transport;
    std::string m_reply;
    int m_replyTimeoutMs = kDefaultReplyTimeoutMs;
    bool m_implicitTls;
    bool m_tls = false;
    bool m_linkFailed = false; // the last ReadReply got no whole reply
};

} // namespace mail
