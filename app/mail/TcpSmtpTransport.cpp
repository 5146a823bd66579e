// TCP with BSD sockets and TLS with OpenSSL for the SMTP client.
// FIXME: the socket half belongs in platform/ once it has a socket service.

#include "app/mail/SmtpTransport.h"

#include "platform/Environment.h"

#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <pthread.h>
#include <signal.h>

namespace mail {

namespace {

std::string OpenSslReason() {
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
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~SigpipeGuard() {
        if (!m_wasPending) {
            const timespec zero{};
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
    unsigned char buffer[16];
    return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
           inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

class TcpSmtpTransport : public SmtpTransport {
public:
    explicit TcpSmtpTransport(int fd) : m_fd(fd) {}
    ~TcpSmtpTransport() override {
        if (m_ssl) {
            SigpipeGuard quiet;
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
        if (m_context)
            SSL_CTX_free(m_context);
        ::close(m_fd);
    }

    platform::Result<void> Send(std::string_view bytes) override {
        while (!bytes.empty()) {
            ssize_t sent;
            if (m_ssl) {
                SigpipeGuard quiet;
                const int n = SSL_write(m_ssl, bytes.data(),
                                        static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20)));
                if (n <= 0)
                    return platform::Error{EIO, "TLS write: " + OpenSslReason()};
                sent = n;
            } else {
                sent = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                if (sent < 0) {
                    if (errno == EINTR)
                        continue;
                    return platform::Error::FromErrno("send");
                }
            }
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return {};
    }

    platform::Result<size_t> Receive(char* buffer, size_t size) override {
        if (m_ssl) {
            SigpipeGuard quiet; // TLS 1.3 may answer a key update while reading
            const int n = SSL_read(m_ssl, buffer, static_cast<int>(size));
            if (n > 0)
                return static_cast<size_t>(n);
            const int why = SSL_get_error(m_ssl, n);
            if (why == SSL_ERROR_ZERO_RETURN)
                return size_t{0};
            if (why == SSL_ERROR_SYSCALL && ERR_peek_error() == 0)
                return size_t{0};
            return platform::Error{EIO, "TLS read: " + OpenSslReason()};
        }
        while (true) {
            const ssize_t n = ::recv(m_fd, buffer, size, 0);
            if (n >= 0)
                return static_cast<size_t>(n);
            if (errno != EINTR)
                return platform::Error::FromErrno("recv");
        }
    }

    platform::Result<void> StartTls(const std::string& serverName) override {
        if (m_ssl)
            return platform::Error{EINVAL, "TLS is already on"};
        m_context = SSL_CTX_new(TLS_client_method());
        if (!m_context)
            return platform::Error{ENOMEM, "TLS: " + OpenSslReason()};
        SSL_CTX_set_min_proto_version(m_context, TLS1_2_VERSION);
        SSL_CTX_set_verify(m_context, SSL_VERIFY_PEER, nullptr);
        const auto caFile = platform::ReadEnvironmentNonEmpty("CORVANE_MAIL_CA_FILE");
        const int loaded = caFile
                               ? SSL_CTX_load_verify_locations(m_context, caFile->c_str(), nullptr)
                               : SSL_CTX_set_default_verify_paths(m_context);
        if (loaded != 1)
            return platform::Error{EINVAL,
                                   "TLS: cannot load the trusted certificates: " + OpenSslReason()};

        m_ssl = SSL_new(m_context);
        if (!m_ssl)
            return platform::Error{ENOMEM, "TLS: " + OpenSslReason()};
        SSL_set_fd(m_ssl, m_fd);
        X509_VERIFY_PARAM* check = SSL_get0_param(m_ssl);
        if (IsAddress(serverName)) {
            X509_VERIFY_PARAM_set1_ip_asc(check, serverName.c_str());
        } else {
            SSL_set_tlsext_host_name(m_ssl, serverName.c_str());
            X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
            X509_VERIFY_PARAM_set1_host(check, serverName.c_str(), 0);
        }
        SigpipeGuard quiet;
        if (SSL_connect(m_ssl) != 1) {
            const long verdict = SSL_get_verify_result(m_ssl);
            const std::string why =
                verdict != X509_V_OK ? X509_verify_cert_error_string(verdict) : OpenSslReason();
            ERR_clear_error();
            SSL_free(m_ssl);
            m_ssl = nullptr;
            return platform::Error{EPROTO, "TLS handshake failed: " + why};
        }
        return {};
    }

private:
    int m_fd;
    SSL_CTX* m_context = nullptr;
    SSL* m_ssl = nullptr;
};

} // namespace

platform::Result<std::unique_ptr<SmtpTransport>> ConnectTcp(const std::string& server, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = getaddrinfo(server.c_str(), service.c_str(), &hints, &found); rc != 0)
        return platform::Error{EHOSTUNREACH,
                               std::string("resolve ") + server + ": " + gai_strerror(rc)};

    platform::Error failure{kSocketCreateFailed, "socket"};
    for (addrinfo* a = found; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            freeaddrinfo(found);
            return std::unique_ptr<SmtpTransport>(std::make_unique<TcpSmtpTransport>(fd));
        }
        failure = platform::Error::FromErrno("connect " + server + ":" + service);
        ::close(fd);
    }
    freeaddrinfo(found);
    return failure;
}

std::string LocalHostName() {
    char name[81] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return "localhost";
    return name;
}

} // namespace mail
