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
    // Sends all of bytes within timeoutMs as a whole (then an ETIMEDOUT error).
    virtual platform::Result<void> Send(std::string_view bytes, int timeoutMs) = 0;
    // Receives what arrives next, at most size bytes, waiting at most
    // timeoutMs (then an ETIMEDOUT error); 0 when the peer closed.
    virtual platform::Result<size_t> Receive(char* buffer, size_t size, int timeoutMs) = 0;
    // RFC 3207: turns the connection into TLS with the server's certificate
    // checked for serverName, the whole handshake within timeoutMs; the
    // error context says why it failed.
    virtual platform::Result<void> StartTls(const std::string& serverName, int timeoutMs) = 0;
};

// Error code of a connector that could not even make a socket; any other
// code means the server could not be reached.
constexpr int kSocketCreateFailed = -1;

// How long one command may take, from its first byte out to the last byte
// of its reply (and the real network for a connection).
constexpr int kDefaultReplyTimeoutMs = 60 * 1000;
// How long a whole session may take, from the connection to QUIT: the
// message itself may be large and the line slow.
constexpr int kDefaultSessionTimeoutMs = 30 * 60 * 1000;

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
