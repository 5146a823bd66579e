// The real network under the SMTP client: the platform's network stream.
#include "app/mail/SmtpTransport.h"

#include "platform/Environment.h"
#include "platform/NetworkStream.h"

namespace mail {

namespace {

// The connection itself is bounded as a reply is.
constexpr int kConnectTimeoutMs = kDefaultReplyTimeoutMs;

// Forwards each call to the owned network stream unchanged; only StartTls adds the trust-anchor
// file setting.
class TcpSmtpTransport : public SmtpTransport {
public:
    explicit TcpSmtpTransport(std::unique_ptr<platform::NetworkStream> stream)
        : m_stream(std::move(stream)) {}

    platform::Result<void> Send(std::string_view bytes, int timeoutMs) override {
        return m_stream->Send(bytes, timeoutMs);
    }

    platform::Result<size_t> Receive(char* buffer, size_t size, int timeoutMs) override {
        return m_stream->Receive(buffer, size, timeoutMs);
    }

    platform::Result<void> StartTls(const std::string& serverName, int timeoutMs) override {
        // Read at each StartTls rather than at connect time; when the variable gives no value, an
        // empty path goes to the stream.
        const auto caFile = platform::ReadEnvironmentNonEmpty("CORVANE_MAIL_CA_FILE");
        return m_stream->StartTls(serverName, caFile ? *caFile : std::string(), timeoutMs);
    }

private:
    std::unique_ptr<platform::NetworkStream> m_stream;
};

} // namespace

platform::Result<std::unique_ptr<SmtpTransport>> ConnectTcp(const std::string& server, int port) {
    auto stream = platform::NetworkStream::Connect(server, port, kConnectTimeoutMs);
    if (!stream) {
        // Only the stream's socket-creation failure is mapped to kSocketCreateFailed. Every other
        // error, such as a refused or timed-out connection, passes through with its own code and
        // context, which the header reads as an unreachable server.
        if (stream.error().code == platform::kStreamSocketFailed)
            return platform::Error{kSocketCreateFailed, stream.error().context};
        return stream.error();
    }
    // Converted to the base pointer type so the Result holds a unique_ptr<SmtpTransport>.
    return std::unique_ptr<SmtpTransport>(std::make_unique<TcpSmtpTransport>(std::move(*stream)));
}

std::string LocalHostName() {
    return platform::LocalHostName();
}

} // namespace mail
