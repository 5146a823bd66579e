#pragma once
// KelvoraSocket: the local identification socket (command 1079). It
// listens on 127.0.0.1 only, on the first port of its list that can be
// bound (the program's: WebPortSettings, 8888 9888 10888 11888 12888), with an answer text (the
// certificate identifier), for the user's own programs only: a connection
// whose other end belongs to another user of the machine is closed
// unanswered (platform::LoopbackPeers::SameUser). Each connection is served once: at most 10000
// bytes are received; a text that begins with "~ID~" is answered with the answer and one line feed,
// anything else only closes the connection. Diagnostic lines go to the standard output.
//
// Connections are served on a thread of the socket's own; the answer is
// handed over under a lock. Setting an empty answer closes the socket.
//
// SwitchLocalIdentificationSocket: what command 1079 does. A listening
// socket is closed; otherwise the user picks a certificate and proves its
// password (ChooseProvenChain), and the socket listens with its identifier
// (messages 232 for a wrong password, 231 for a certificate without one;
// none when no port can be bound).

#include "platform/ListeningSocket.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CorvaneServices;
class CCertificateSelection;
namespace ui {
class Dialog;
}

namespace signing {

inline constexpr int kIdentificationSocketBacklog = 5;
inline constexpr std::size_t kIdentificationReceiveLimit = 10000;

// The protocol: what is sent back for what a client sent (nothing: close).
std::optional<std::string> IdentificationReply(std::string_view received,
                                               const std::string& answer);

class KelvoraSocket {
public:
    KelvoraSocket() = default;
    ~KelvoraSocket();
    KelvoraSocket(const KelvoraSocket&) = delete;
    KelvoraSocket& operator=(const KelvoraSocket&) = delete;

    // Listens on the first of ports that can be bound; false when none can.
    bool Listen(std::string answer, const std::vector<int>& ports);
    // An empty answer closes the socket.
    void SetAnswer(std::string answer);
    bool Listening() const { return m_socket != nullptr; }
    int Port() const { return m_socket ? m_socket->Port() : 0; }
    std::string BoundAddress() const { return m_socket ? m_socket->BoundAddress() : ""; }

private:
    void Serve();
    void ServeOne(platform::SocketConnection& connection);
    void Close();

    std::unique_ptr<platform::ListeningSocket> m_socket;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::string m_answer;
};

void SwitchLocalIdentificationSocket(ui::Dialog& owner, CorvaneServices& services,
                                     CCertificateSelection& list, KelvoraSocket& socket,
                                     const std::vector<int>& ports);

} // namespace signing
