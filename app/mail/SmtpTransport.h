#pragma once
// The byte stream under the SMTP client: a TCP connection that can be
// upgraded to TLS. CSMTP speaks only through this interface, so tests can
// play a scripted peer as well as a real server.

#include "platform/Result.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace mail {

class SmtpTransport {
public:
    virtual ~SmtpTransport() = default;
    // Sends all of bytes.
    virtual platform::Result<void> Send(std::string_view bytes) = 0;
    // Receives what arrives next, at most size bytes, waiting at most
    // timeoutMs (then an ETIMEDOUT error); 0 when the peer closed.
    virtual platform::Result<size_t> Receive(char* buffer, size_t size, int timeoutMs) = 0;
    // RFC 3207: turns the connection into TLS with the server's certificate
    // checked for serverName; the error context says why it failed.
    virtual platform::Result<void> StartTls(const std::string& serverName) = 0;
};

// Error code of a connector that could not even make a socket; any other
// code means the server could not be reached.
constexpr int kSocketCreateFailed = -1;

// How long the client waits for each reply of the server (and the real
// network for a connection or a TLS handshake).
constexpr int kDefaultReplyTimeoutMs = 60 * 1000;

using SmtpConnector = std::function<platform::Result<std::unique_ptr<SmtpTransport>>(
    const std::string& server, int port)>;

// The real network: TCP to server:port (a host name or an address), through
// the platform's network stream (platform/NetworkStream.h).
//
// TLS trusts the system's certificate store; the environment variable
// CORVANE_MAIL_CA_FILE, when set, names a PEM file of trust anchors to use
// instead (tests point it at their own authority). The server's name or
// address must match its certificate.
platform::Result<std::unique_ptr<SmtpTransport>> ConnectTcp(const std::string& server, int port);

// This machine's host name for HELO/EHLO (at most 80 bytes).
std::string LocalHostName();

} // namespace mail
