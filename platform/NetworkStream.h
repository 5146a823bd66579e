#pragma once
// A TCP connection to a server that can be turned into TLS, for the
// protocol clients above (the SMTP client): connect, send, receive with a
// time-out, and the TLS client handshake (OpenSSL) with the server's
// certificate checked.
//
// TLS asks for version 1.2 or later and checks the server's certificate
// against caFile (PEM trust anchors) or, when it is empty, the system's
// store; the name or address the caller connected to must match the
// certificate. A failed handshake leaves the stream as it was (plain).
//
// Errors are errno-coded with a short context: kStreamSocketFailed when not
// even a socket could be made, ETIMEDOUT when the peer stayed silent for
// the time given, EPROTO for a TLS handshake that failed.

#include "platform/Result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

constexpr int kStreamSocketFailed = -1;

class NetworkStream {
public:
    // host: a name or an address; the connection is made within timeoutMs.
    static Result<std::unique_ptr<NetworkStream>> Connect(const std::string& host, int port,
                                                          int timeoutMs);
    ~NetworkStream();
    NetworkStream(const NetworkStream&) = delete;
    NetworkStream& operator=(const NetworkStream&) = delete;

    // Sends all of bytes within timeoutMs as a whole (a peer that takes a
    // byte now and then cannot stretch it).
    Result<void> Send(std::string_view bytes, int timeoutMs);
    // What arrives next, at most size bytes, waiting at most timeoutMs; 0
    // when the peer closed.
    Result<size_t> Receive(char* buffer, size_t size, int timeoutMs);
    // The whole handshake within timeoutMs.
    Result<void> StartTls(const std::string& serverName, const std::string& caFile, int timeoutMs);
    bool IsTls() const;

private:
    struct Tls;
    explicit NetworkStream(int fd);
    Result<void> SetTimeouts(int timeoutMs);

    int m_fd;
    std::unique_ptr<Tls> m_tls;
};

// This machine's host name (at most 80 bytes), "localhost" when unknown.
std::string LocalHostName();

} // namespace platform
