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
// Each command, from its first byte out to the end of its reply (the
// greeting: from the connection), may take kDefaultReplyTimeoutMs
// (SetReplyTimeout); the whole session, from the connection to the end of
// QUIT, kDefaultSessionTimeoutMs (SetSessionTimeout); the message data is
// bounded by the session alone. These are deadlines, not waits per read: a
// server that sends a byte now and then cannot stretch them. A step past
// either fails with a message saying which.

#include "app/mail/CMailMessage.h"
#include "app/mail/SmtpTransport.h"

#include <chrono>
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
    void SetSessionTimeout(int milliseconds) { m_sessionTimeoutMs = milliseconds; }
    void SetImplicitTls(bool on) { m_implicitTls = on; }
    bool IsConnected() const { return m_connected; }

protected:
    virtual void BuildMessageText(CMailMessage& message) { message.BuildMessageText(); }
    virtual bool TransmitMessage(CMailMessage& message);

private:
    using Clock = std::chrono::steady_clock;

    // A command starts: its deadline is set (never past the session's).
    void BeginCommand();
    // The message data: bounded by the session's deadline alone.
    void BeginData() { m_commandDeadline = m_sessionDeadline; }
    // What is left of the command's deadline (never past the session's),
    // at least 1 ms; 0 when it has passed (m_lastError then says which).
    int MillisecondsLeft();
    // The message of a step that ran out of time: the session's or the command's.
    std::string TimeoutText() const;
    bool Send(std::string_view text);
    // A command line and its reply under one new deadline.
    bool Command(std::string_view line, int index);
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
    int m_sessionTimeoutMs = kDefaultSessionTimeoutMs;
    Clock::time_point m_sessionDeadline{};
    Clock::time_point m_commandDeadline{};
    bool m_implicitTls;
    bool m_tls = false;
    bool m_linkFailed = false; // the last ReadReply got no whole reply
};

} // namespace mail
