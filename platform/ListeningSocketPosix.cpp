/*
 * Implements the listening sockets and their connections with POSIX calls. ListenLoopback and
 * ListenLocal make a bound, listening descriptor, and Accept waits on it with poll and wraps each
 * new descriptor in a SocketConnection, whose Receive and Send also wait with poll before each
 * call. Every descriptor is opened close-on-exec and is closed by the destructor of the object
 * holding it. Peer checks run in Accept after the connection exists: a rejected peer's
 * SocketConnection is dropped, which closes it, and the caller gets nullptr as on a time-out.
 * ListenLocal calls ConnectLocalSocket to tell a live socket file from a stale one.
 */
#include "platform/ListeningSocket.h"

#include "platform/SocketOwner.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// Waits for events on fd for at most timeoutMs; false on time-out or error.
Result<bool> WaitFor(int fd, short events, int timeoutMs) {
    // An interrupted poll is restarted with the whole timeoutMs again, so signals can lengthen the
    // wait; a negative timeoutMs waits without end, as poll does.
    pollfd p{fd, events, 0};
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Error::FromErrno("poll");
        return n > 0;
    }
}

Result<sockaddr_un> LocalAddress(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating NUL, so a path of sizeof sun_path bytes or
    // more is refused; an empty path is refused too.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return Error{ENAMETOOLONG, "socket path " + path};
    // Copies size + 1 bytes so the NUL from c_str() ends sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

// The user whose socket is the other end of the loopback connection fd, as
// /proc/net/tcp or tcp6 shows it; nothing when it cannot be found.
std::optional<unsigned> LoopbackPeerOwner(int fd) {
    // Only IPv4 ends are handled. Anything else, or a failing getsockname or getpeername, means
    // the owner cannot be told.
    sockaddr_in ours{}, peer{};
    socklen_t ourLength = sizeof ours, peerLength = sizeof peer;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&ours), &ourLength) != 0 ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0 ||
        ours.sin_family != AF_INET || peer.sin_family != AF_INET)
        return std::nullopt;
    std::uint8_t ourAddress[4], peerAddress[4];
    std::memcpy(ourAddress, &ours.sin_addr.s_addr, 4);
    std::memcpy(peerAddress, &peer.sin_addr.s_addr, 4);
    const int ourPort = ntohs(ours.sin_port), peerPort = ntohs(peer.sin_port);
    // The peer's socket is the row whose local end is the peer's address and port and whose remote
    // end is ours, so the two are swapped relative to this side. The tcp6 entry looks for the same
    // pair in the form ProcNetTcp6MappedAddress writes, for a peer whose socket is IPv6.
    struct Table {
        const char* path;
        std::string local, remote;
    } tables[] = {
        {"/proc/net/tcp", ProcNetTcpAddress(peerAddress, peerPort),
         ProcNetTcpAddress(ourAddress, ourPort)},
        {"/proc/net/tcp6", ProcNetTcp6MappedAddress(peerAddress, peerPort),
         ProcNetTcp6MappedAddress(ourAddress, ourPort)},
    };
    for (const Table& table : tables) {
        std::ifstream in(table.path);
        // A table that cannot be opened reads as empty text, and the first table with a match
        // decides.
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (auto owner = SocketOwnerInTable(text, table.local, table.remote))
            return owner;
    }
    return std::nullopt;
}

} // namespace

SocketConnection::~SocketConnection() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<size_t> SocketConnection::Receive(char* buffer, size_t size, int timeoutMs) {
    // ETIMEDOUT comes only when poll reports nothing ready. A peer that closed makes the socket
    // readable, and recv then returns 0.
    auto ready = WaitFor(m_fd, POLLIN, timeoutMs);
    if (!ready)
        return ready.error();
    if (!*ready)
        return Error{ETIMEDOUT, "receive"};
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Error::FromErrno("recv");
        return static_cast<size_t>(n);
    }
}

Result<void> SocketConnection::Send(std::string_view bytes, int timeoutMs) {
    while (!bytes.empty()) {
        auto ready = WaitFor(m_fd, POLLOUT, timeoutMs);
        if (!ready)
            return ready.error();
        if (!*ready)
            return Error{ETIMEDOUT, "send"};
        // MSG_NOSIGNAL turns a gone peer into EPIPE instead of SIGPIPE. A partial send leaves the
        // rest in bytes, and the loop waits for writability before sending it. timeoutMs bounds
        // each wait, not the whole send.
        const ssize_t n = ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Error::FromErrno("send");
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return {};
}

Result<std::unique_ptr<ListeningSocket>> ListeningSocket::ListenLoopback(int port, int backlog,
                                                                         LoopbackPeers peers) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Error::FromErrno("socket");
    // A port whose last connections linger in TIME_WAIT can be bound again,
    // but never one that another socket listens on.
    const int on = 1;
    (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0) {
        // The error is taken from errno before close, which could change errno.
        Error error = Error::FromErrno("listen on 127.0.0.1:" + std::to_string(port));
        ::close(fd);
        return error;
    }
    // Reads back the port the kernel chose. For example, port 0 becomes some free port such as
    // 41235, which Port() then reports.
    socklen_t length = sizeof address;
    (void)::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    return std::unique_ptr<ListeningSocket>(
        new ListeningSocket(fd, ntohs(address.sin_port), std::string(), peers));
}

Result<std::unique_ptr<ListeningSocket>> ListeningSocket::ListenLocal(const std::string& path,
                                                                      int backlog) {
    auto address = LocalAddress(path);
    if (!address)
        return address.error();
    // A socket file nobody answers on is what a process that ended left.
    struct stat st {};
    // lstat looks at the path itself, not at a link's target. A file that is not a socket is never
    // removed, and a socket that accepts a connection belongs to a live listener. The probe
    // connection is a temporary and is closed at once.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode))
            return Error{EEXIST, path + " is not a socket"};
        if (ConnectLocalSocket(path))
            return Error{EADDRINUSE, path + " is in use"};
        ::unlink(path.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Error::FromErrno("socket");
    // The file is made 0600 from the start: nobody else may connect even
    // for a moment.
    const mode_t old = ::umask(0177);
    // With umask 0177 the socket file comes out as 0777 & ~0177 = 0600. The old mask is put back
    // right after bind, whatever bind returned.
    const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&*address), sizeof *address);
    ::umask(old);
    if (bound != 0 || ::listen(fd, backlog) != 0) {
        Error error = Error::FromErrno("listen on " + path);
        ::close(fd);
        return error;
    }
    return std::unique_ptr<ListeningSocket>(
        new ListeningSocket(fd, 0, path, LoopbackPeers::SameUser));
}

ListeningSocket::~ListeningSocket() {
    ::close(m_fd);
    // Only a local listener has a path, and the socket file it made is removed here.
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

std::string ListeningSocket::BoundAddress() const {
    if (!m_path.empty())
        return m_path;
    sockaddr_in address{};
    socklen_t length = sizeof address;
    // Empty text when getsockname fails or the address cannot be formatted.
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    return ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) ? text : "";
}

Result<std::unique_ptr<SocketConnection>> ListeningSocket::Accept(int timeoutMs) {
    auto ready = WaitFor(m_fd, POLLIN, timeoutMs);
    if (!ready)
        return ready.error();
    // A time-out is not an error: the result holds nullptr.
    if (!*ready)
        return std::unique_ptr<SocketConnection>();
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return Error::FromErrno("accept");
    // Wrapped at once so every early return below closes the descriptor.
    auto connection = std::unique_ptr<SocketConnection>(new SocketConnection(fd));
    if (!m_path.empty()) {
        ucred peer{};
        socklen_t length = sizeof peer;
        // Both a failing SO_PEERCRED and a uid other than our effective uid drop the connection.
        // The caller sees nullptr, as for a time-out.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
            peer.uid != ::geteuid())
            return std::unique_ptr<SocketConnection>();
    } else if (m_peers == LoopbackPeers::SameUser) {
        // TCP carries no credentials: the kernel's table of sockets tells
        // whose the other end is.
        const auto owner = LoopbackPeerOwner(fd);
        // An owner that cannot be found counts as another user.
        if (!owner || *owner != ::geteuid())
            return std::unique_ptr<SocketConnection>();
    }
    return connection;
}

Result<std::unique_ptr<SocketConnection>> ConnectLocalSocket(const std::string& path) {
    auto address = LocalAddress(path);
    if (!address)
        return address.error();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Error::FromErrno("socket");
    // connect on a blocking socket, with no time-out applied. A failure closes the new descriptor
    // before returning.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&*address), sizeof *address) != 0) {
        Error error = Error::FromErrno("connect to " + path);
        ::close(fd);
        return error;
    }
    return std::unique_ptr<SocketConnection>(new SocketConnection(fd));
}

} // namespace platform
