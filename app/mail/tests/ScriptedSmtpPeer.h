#pragma once
// A scripted SMTP server for the replies a real one will not give on
// demand: it plays its steps in order, one per command line the client
// sends (the message data after a 354 counts as one command, "<data>"), and
// records what it got. It runs in the test's own thread behind the
// transport interface, so it never blocks: a client that waits for a reply
// the script does not have gets an error instead of hanging.

#include "app/mail/SmtpTransport.h"

#include <memory>
#include <string>
#include <vector>

namespace mail::testing {

class ScriptedSmtpPeer {
public:
    struct Step {
        std::string expect;  // what the command starts with
        std::string reply;   // sent back whole (CR LF included)
        bool drop = false;   // close the connection after the reply
        bool silent = false; // then say nothing: the client's wait times out
    };

    // An empty greeting: the server never greets (the wait times out).
    ScriptedSmtpPeer(std::string greeting, std::vector<Step> steps);

    // Replies go out in pieces of at most this many bytes (1 = every byte alone).
    void SetReplyPieceSize(size_t size) { m_state->pieceSize = size; }
    // What StartTls answers; empty: success.
    void SetTlsFailure(std::string why) { m_state->tlsFailure = std::move(why); }

    SmtpConnector Connector() const;

    // Every command line (without CR LF) and "<data>" for the message data.
    const std::vector<std::string>& Commands() const { return m_state->commands; }
    // The message data as it came, up to and without the final ".\r\n".
    const std::string& Data() const { return m_state->data; }
    const std::string& AllReceived() const { return m_state->received; }
    bool TlsStarted() const { return m_state->tlsStarted; }
    // How many bytes the client had sent when TLS started (0: implicit TLS).
    size_t BytesBeforeTls() const { return m_state->bytesBeforeTls; }
    // The time-out the client gave its last wait for a reply.
    int LastTimeoutMs() const { return m_state->lastTimeoutMs; }
    int Connections() const { return m_state->connections; }
    // Script mismatches; a test expects none.
    const std::vector<std::string>& Problems() const { return m_state->problems; }

    struct State {
        std::string greeting;
        std::vector<Step> steps;
        size_t next = 0;
        size_t pieceSize = 1 << 20;
        std::string tlsFailure;
        bool tlsStarted = false;
        size_t bytesBeforeTls = 0;
        bool silent = false;
        int lastTimeoutMs = 0;
        int connections = 0;
        std::vector<std::string> commands;
        std::string data;
        std::string received;
        std::vector<std::string> problems;
    };

private:
    std::shared_ptr<State> m_state;
};

} // namespace mail::testing
