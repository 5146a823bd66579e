/*
 * Implements the stream on blocking POSIX sockets, with OpenSSL layered on the same descriptor
 * once StartTls succeeds. Limits are set as SO_RCVTIMEO and SO_SNDTIMEO before blocking calls, so
 * an expired wait shows as EAGAIN, or OpenSSL's want-read or want-write, and is reported as
 * ETIMEDOUT. Send and the handshake track a deadline and give each step only what is left.
 * SSL_write, SSL_read, SSL_connect and SSL_shutdown each run under a SigpipeGuard.
 */
#include "platform/NetworkStream.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <fcntl.h>
#include <netdb.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace platform {

namespace {

std::string OpenSslReason() {
    // Takes the oldest queued OpenSSL error and clears the rest. An empty queue is reported as the
    // peer closing rather than as an OpenSSL failure.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return "connection closed during the handshake";
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// OpenSSL writes to the socket with write(), which raises SIGPIPE when the
// server has gone. Blocks it on this thread while OpenSSL writes and takes
// back a signal that was raised meanwhile, so the failure comes back as an
// error instead of ending the process.
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE already pending before the guard is not caused by these writes, so it is left
        // alone.
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~SigpipeGuard() {
        if (!m_wasPending) {
            const timespec zero{};
            // Takes, with a zero wait, every SIGPIPE raised while blocked, before the old mask
            // returns; otherwise it would be delivered on unblocking.
            while (sigtimedwait(&m_pipe, nullptr, &zero) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_old;
    bool m_wasPending = false;
};

bool IsAddress(const std::string& host) {
    // 16 bytes hold either an IPv4 or an IPv6 address.
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

timeval TimevalOf(int timeoutMs) {
    if (timeoutMs <= 0)
        return timeval{}; // no limit
    // For example, 2500 ms becomes 2 seconds and 500000 microseconds.
    return timeval{timeoutMs / 1000, static_cast<suseconds_t>((timeoutMs % 1000) * 1000)};
}

using Clock = std::chrono::steady_clock;

// The end of a call given timeoutMs (none for 0 or less), and what is left
// of it in milliseconds: at least 1 while any is left, 0 once it has passed,
// -1 without an end.
std::optional<Clock::time_point> DeadlineAfter(int timeoutMs) {
    if (timeoutMs <= 0)
        return std::nullopt;
    return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

int MillisecondsLeft(const std::optional<Clock::time_point>& deadline) {
    if (!deadline)
        return -1;
    // Rounded up, so a fraction of a millisecond left counts as 1 (0.3 ms gives 1, not 0). Large
    // values are capped at INT32_MAX to fit poll's int.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), INT32_MAX));
}

} // namespace

struct NetworkStream::Tls {
    SSL_CTX* context = nullptr;
    SSL* ssl = nullptr;
    ~Tls() {
        if (ssl) {
            // SSL_shutdown sends close_notify, which can hit a peer that has gone.
            SigpipeGuard quiet;
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        if (context)
            SSL_CTX_free(context);
    }
};

NetworkStream::NetworkStream(int fd) : m_fd(fd) {}

NetworkStream::~NetworkStream() {
    // TLS is torn down first, while the descriptor it writes to is still open.
    m_tls.reset();
    ::close(m_fd);
}

bool NetworkStream::IsTls() const {
    return m_tls != nullptr;
}

// Blocking calls give up after the time-out: recv and send fail with
// EAGAIN, which OpenSSL passes on as "want read/write".
Result<void> NetworkStream::SetTimeouts(int timeoutMs) {
    const timeval limit = TimevalOf(timeoutMs);
    if (::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0 ||
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) != 0)
        return Error::FromErrno("setsockopt");
    return {};
}

Result<std::unique_ptr<NetworkStream>> NetworkStream::Connect(const std::string& host, int port,
                                                              int timeoutMs) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    // A resolution failure is coded EHOSTUNREACH and carries the resolver's own text.
    if (const int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0)
        return Error{EHOSTUNREACH, std::string("resolve ") + host + ": " + gai_strerror(rc)};

    // Changes only when a connect fails, so it stays kStreamSocketFailed when no address got that
    // far. Otherwise it holds the last connect failure.
    Error failure{kStreamSocketFailed, "socket"};
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // Owned at once: on continue the stream is destroyed and its descriptor closed before the
        // next address.
        std::unique_ptr<NetworkStream> stream(new NetworkStream(fd));
        // Linux bounds connect() by the send time-out.
        if (!stream->SetTimeouts(timeoutMs))
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            freeaddrinfo(found);
            return stream;
        }
        // A blocking connect cut short by the send time-out ends in EINPROGRESS, which is reported
        // as ETIMEDOUT.
        failure =
            Error{errno == EINPROGRESS ? ETIMEDOUT : errno, "connect " + host + ":" + service};
    }
    freeaddrinfo(found);
    return failure;
}

Result<void> NetworkStream::Send(std::string_view bytes, int timeoutMs) {
    // One time-out for all of bytes: a peer that takes a byte now and then
    // cannot stretch it.
    const auto deadline = DeadlineAfter(timeoutMs);
    while (!bytes.empty()) {
        const int left = MillisecondsLeft(deadline);
        if (left == 0)
            return Error{ETIMEDOUT, "send: time-out"};
        // Each pass gets only what is left of the deadline. A left below 0 means no deadline and
        // is set as 0, which is no limit.
        if (auto set = SetTimeouts(left < 0 ? 0 : left); !set)
            return set;
        ssize_t sent;
        if (m_tls) {
            SigpipeGuard quiet;
            // At most 1 MiB per SSL_write, so the length fits its int.
            const int n = SSL_write(m_tls->ssl, bytes.data(),
                                    static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20)));
            if (n <= 0) {
                // On a blocking socket, want-write means the send time-out ran out.
                if (SSL_get_error(m_tls->ssl, n) == SSL_ERROR_WANT_WRITE)
                    return Error{ETIMEDOUT, "TLS write: time-out"};
                return Error{EIO, "TLS write: " + OpenSslReason()};
            }
            sent = n;
        } else {
            sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EINTR)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return Error{ETIMEDOUT, "send: time-out"};
                return Error::FromErrno("send");
            }
        }
        bytes.remove_prefix(static_cast<size_t>(sent));
    }
    return {};
}

Result<size_t> NetworkStream::Receive(char* buffer, size_t size, int timeoutMs) {
    // A timeoutMs of 0 or less sets no limit, so the read may wait without end.
    if (auto set = SetTimeouts(timeoutMs); !set)
        return set.error();
    if (m_tls) {
        SigpipeGuard quiet; // TLS 1.3 may answer a key update while reading
        const int n = SSL_read(m_tls->ssl, buffer, static_cast<int>(size));
        if (n > 0)
            return static_cast<size_t>(n);
        const int why = SSL_get_error(m_tls->ssl, n);
        if (why == SSL_ERROR_ZERO_RETURN)
            return size_t{0};
        if (why == SSL_ERROR_WANT_READ)
            return Error{ETIMEDOUT, "TLS read: time-out"};
        // A system-call failure with no OpenSSL error queued is treated as the peer closing, like
        // a clean close.
        if (why == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)
            return size_t{0};
        return Error{EIO, "TLS read: " + OpenSslReason()};
    }
    while (true) {
        const ssize_t n = ::recv(m_fd, buffer, size, 0);
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Error{ETIMEDOUT, "recv: time-out"};
        if (errno != EINTR)
            return Error::FromErrno("recv");
    }
}

Result<void> NetworkStream::StartTls(const std::string& serverName, const std::string& caFile,
                                     int timeoutMs) {
    // A second StartTls is refused rather than layering TLS twice.
    if (m_tls)
        return Error{EINVAL, "TLS is already on"};
    if (auto set = SetTimeouts(timeoutMs); !set)
        return set;
    // Held by a unique_ptr so each early return frees what was made. m_tls is set only after the
    // handshake succeeds.
    auto tls = std::make_unique<Tls>();
    tls->context = SSL_CTX_new(TLS_client_method());
    if (!tls->context)
        return Error{ENOMEM, "TLS: " + OpenSslReason()};
    SSL_CTX_set_min_proto_version(tls->context, TLS1_2_VERSION);
    // SSL_VERIFY_PEER with no callback: a certificate that fails verification fails the handshake.
    SSL_CTX_set_verify(tls->context, SSL_VERIFY_PEER, nullptr);
    const int loaded = !caFile.empty()
                           ? SSL_CTX_load_verify_locations(tls->context, caFile.c_str(), nullptr)
                           : SSL_CTX_set_default_verify_paths(tls->context);
    if (loaded != 1)
        return Error{EINVAL, "TLS: cannot load the trusted certificates: " + OpenSslReason()};

    tls->ssl = SSL_new(tls->context);
    if (!tls->ssl)
        return Error{ENOMEM, "TLS: " + OpenSslReason()};
    SSL_set_fd(tls->ssl, m_fd);
    X509_VERIFY_PARAM* check = SSL_get0_param(tls->ssl);
    // An address literal is checked against the certificate's IP entries and gets no SNI. A name
    // is sent as SNI and checked against the certificate's names, with a wildcard allowed only as
    // a whole label.
    if (IsAddress(serverName)) {
        X509_VERIFY_PARAM_set1_ip_asc(check, serverName.c_str());
    } else {
        SSL_set_tlsext_host_name(tls->ssl, serverName.c_str());
        X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        X509_VERIFY_PARAM_set1_host(check, serverName.c_str(), 0);
    }
    SigpipeGuard quiet;
    // The whole handshake within timeoutMs: the socket does not block while
    // it runs, and each wait gets only what is left.
    const auto deadline = DeadlineAfter(timeoutMs);
    const int flags = ::fcntl(m_fd, F_GETFL);
    // The socket is made non-blocking during the handshake, so SSL_connect returns want-read or
    // want-write instead of sleeping in recv. The flags are put back afterwards, whether it
    // succeeded or not.
    if (flags < 0 || ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK) != 0)
        return Error::FromErrno("fcntl");
    int done = 0;
    bool timedOut = false;
    while ((done = SSL_connect(tls->ssl)) != 1) {
        const int want = SSL_get_error(tls->ssl, done);
        if (want != SSL_ERROR_WANT_READ && want != SSL_ERROR_WANT_WRITE)
            break;
        const int left = MillisecondsLeft(deadline);
        pollfd ready{m_fd, static_cast<short>(want == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
        // No time left counts as a time-out without polling. Without a deadline, left is -1 and
        // poll waits without end. An interrupted poll simply tries SSL_connect again.
        const int polled = left == 0 ? 0 : ::poll(&ready, 1, left);
        if (polled == 0) {
            timedOut = true;
            break;
        }
        if (polled < 0 && errno != EINTR)
            break;
    }
    (void)::fcntl(m_fd, F_SETFL, flags);
    if (done != 1) {
        // The reason prefers the time-out, then a certificate verification failure, then OpenSSL's
        // queued error.
        const long verdict = SSL_get_verify_result(tls->ssl);
        const std::string why = timedOut               ? "time-out"
                                : verdict != X509_V_OK ? X509_verify_cert_error_string(verdict)
                                                       : OpenSslReason();
        ERR_clear_error();
        // Freed here, so with ssl null the Tls destructor frees only the context.
        SSL_free(tls->ssl);
        tls->ssl = nullptr; // nothing to shut down
        return Error{timedOut ? ETIMEDOUT : EPROTO, "TLS handshake failed: " + why};
    }
    m_tls = std::move(tls);
    return {};
}

std::string LocalHostName() {
    char name[81] = {};
    // Passing one byte less than the buffer keeps its last byte zero, so the name ends in NUL even
    // when gethostname truncates it.
    if (::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

} // namespace platform
