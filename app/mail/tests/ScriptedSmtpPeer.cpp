/*
 * Implements a scripted SMTP server behind the transport interface. Connector gives each
 * connection a fresh ScriptedTransport that shares one State with the test's ScriptedSmtpPeer, so
 * commands, counts and problems outlive any connection. Send appends the client's bytes to an
 * input buffer, and Process cuts them into command lines, or into one data block after a 354
 * answer to DATA. The next step answers each cut, queuing its reply for Receive to hand out in
 * pieces.
 */
#include "app/mail/tests/ScriptedSmtpPeer.h"

#include <cerrno>
#include <cstring>

namespace mail::testing {

namespace {

class ScriptedTransport : public SmtpTransport {
public:
    explicit ScriptedTransport(std::shared_ptr<ScriptedSmtpPeer::State> state)
        : m_state(std::move(state)) {
        m_out = m_state->greeting;
        // An empty greeting leaves nothing queued and marks the peer silent, so the client's first
        // wait gets ETIMEDOUT.
        m_state->silent = m_state->greeting.empty(); // a server that never greets
    }

    platform::Result<void> Send(std::string_view bytes, int) override {
        if (m_closed)
            return platform::Error{EPIPE, "peer closed"};
        m_state->received.append(bytes);
        m_in.append(bytes);
        Process();
        return {};
    }

    platform::Result<size_t> Receive(char* buffer, size_t size, int timeoutMs) override {
        m_state->lastTimeoutMs = timeoutMs;
        // With nothing queued: a closed peer gives 0, a silent step gives ETIMEDOUT, and otherwise
        // EAGAIN plus a recorded problem, so the test sees the client waited for a reply the
        // script lacks.
        if (m_out.empty()) {
            if (m_closed)
                return size_t{0};
            if (m_state->silent)
                return platform::Error{ETIMEDOUT, "scripted peer stays silent"};
            m_state->problems.push_back("client waits for a reply the script does not have");
            return platform::Error{EAGAIN, "scripted peer has nothing to say"};
        }
        // With pieceSize 1, "250 OK\r\n" takes eight Receive calls.
        const size_t n = std::min({size, m_out.size(), m_state->pieceSize});
        std::memcpy(buffer, m_out.data(), n);
        m_out.erase(0, n);
        return n;
    }

    platform::Result<void> StartTls(const std::string&, int) override {
        if (!m_state->tlsFailure.empty())
            return platform::Error{EPROTO, m_state->tlsFailure};
        m_state->tlsStarted = true;
        // Counts everything sent up to this point, including the plain EHLO and STARTTLS commands.
        m_state->bytesBeforeTls = m_state->received.size();
        return {};
    }

private:
    void Answer(const std::string& command) {
        m_state->commands.push_back(command);
        if (m_state->next >= m_state->steps.size()) {
            m_state->problems.push_back("no step left for: " + command);
            // With no step left the connection closes, so later Sends get EPIPE and Receive
            // returns 0.
            m_closed = true;
            return;
        }
        const ScriptedSmtpPeer::Step& step = m_state->steps[m_state->next++];
        // Only a prefix check: expect "MAIL FROM:" accepts any address. A mismatch is recorded,
        // yet the step's reply still goes out.
        if (command.rfind(step.expect, 0) != 0)
            m_state->problems.push_back("expected " + step.expect + ", got " + command);
        m_out += step.reply;
        // The reply stays queued, since Receive drains m_out before it reports the close.
        if (step.drop)
            m_closed = true;
        m_state->silent = step.silent;
        // Each step resets the data mode; only DATA answered by a reply starting with 354 switches
        // Process to collecting message data.
        m_inData = command == "DATA" && step.reply.rfind("354", 0) == 0;
    }

    void Process() {
        while (!m_closed) {
            if (m_inData) {
                const size_t end = m_in.find("\r\n.\r\n");
                if (end == std::string::npos)
                    return;
                // "Hi\r\n.\r\n" stores "Hi\r\n": the final CR LF stays, and end + 5 drops the
                // terminator.
                m_state->data = m_in.substr(0, end + 2);
                m_in.erase(0, end + 5);
                m_inData = false;
                Answer("<data>");
                continue;
            }
            const size_t end = m_in.find("\r\n");
            if (end == std::string::npos)
                return;
            const std::string line = m_in.substr(0, end);
            m_in.erase(0, end + 2);
            Answer(line);
        }
    }

    std::shared_ptr<ScriptedSmtpPeer::State> m_state;
    std::string m_in;
    std::string m_out;
    bool m_closed = false;
    bool m_inData = false;
};

} // namespace

ScriptedSmtpPeer::ScriptedSmtpPeer(std::string greeting, std::vector<Step> steps)
    : m_state(std::make_shared<State>()) {
    m_state->greeting = std::move(greeting);
    m_state->steps = std::move(steps);
}

SmtpConnector ScriptedSmtpPeer::Connector() const {
    auto state = m_state;
    return [state](const std::string&, int) -> platform::Result<std::unique_ptr<SmtpTransport>> {
        ++state->connections;
        return std::unique_ptr<SmtpTransport>(std::make_unique<ScriptedTransport>(state));
    };
}

} // namespace mail::testing
