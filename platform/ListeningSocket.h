#pragma once
// Listening stream sockets that only this machine (TCP on 127.0.0.1) or
// only this user (a Unix-domain socket of mode 0600 in a private folder)
// can reach, the connections they accept, and the client side of the
// Unix-domain kind.
//
// A loopback socket is bound to 127.0.0.1 and never to every address: a
// peer on the network cannot connect; made with LoopbackPeers::SameUser it
// also turns away, on Accept, a peer whose socket belongs to another user
// of this machine (SocketOwner.h), or whose owner cannot be told. A local
// socket refuses, on Accept, any peer whose user is not ours (SO_PEERCRED),
// besides its file mode. Its path is removed when the socket goes.
//
// Errors are errno-coded with a short context; EADDRINUSE when the port or
// path is taken.

#include "platform/Result.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class SocketConnection {
public:
    ~SocketConnection();
    SocketConnection(const SocketConnection&) = delete;
    SocketConnection& operator=(const SocketConnection&) = delete;

    // What arrives next, at most size bytes, waiting at most timeoutMs; 0
    // when the peer closed. ETIMEDOUT when it stayed silent.
    Result<size_t> Receive(char* buffer, size_t size, int timeoutMs);
    // Sends all of bytes (a peer that takes nothing for timeoutMs fails it).
    Result<void> Send(std::string_view bytes, int timeoutMs);

private:
    friend class ListeningSocket;
    friend Result<std::unique_ptr<SocketConnection>> ConnectLocalSocket(const std::string&);
    explicit SocketConnection(int fd) : m_fd(fd) {}
    int m_fd;
};

enum class LoopbackPeers { Anyone, SameUser };

class ListeningSocket {
public:
    // TCP on 127.0.0.1:port (0 takes a free one) with the given backlog.
    static Result<std::unique_ptr<ListeningSocket>>
    ListenLoopback(int port, int backlog, LoopbackPeers peers = LoopbackPeers::Anyone);
    // A Unix-domain socket at path, mode 0600; a stale socket file left at
    // path by a process that ended is replaced, a live one is EADDRINUSE.
    static Result<std::unique_ptr<ListeningSocket>> ListenLocal(const std::string& path,
                                                                int backlog);
    ~ListeningSocket();
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    // The port a loopback socket is bound to (0 for a local one).
    int Port() const { return m_port; }
    // The address it is bound to, as text ("127.0.0.1", or the path).
    std::string BoundAddress() const;

    // Waits at most timeoutMs for a connection: a new one, or nullptr when
    // none came (or a peer of another user was turned away).
    Result<std::unique_ptr<SocketConnection>> Accept(int timeoutMs);

private:
    ListeningSocket(int fd, int port, std::string path, LoopbackPeers peers)
        : m_fd(fd), m_port(port), m_path(std::move(path)), m_peers(peers) {}
    int m_fd;
    int m_port;
    std::string m_path;
    LoopbackPeers m_peers;
};

// Connects to the Unix-domain socket at path.
Result<std::unique_ptr<SocketConnection>> ConnectLocalSocket(const std::string& path);

} // namespace platform
