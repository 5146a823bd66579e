#include "platform/ListeningSocket.h"
#include "platform/ProcessCapture.h"

#include "platform/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <filesystem>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace platform;

namespace {

// A plain TCP client: true when a connection to address:port is accepted.
bool Connects(const char* address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address, &to.sin_addr);
    // Any connect failure, refusal included, counts as not accepted.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    ::close(fd);
    return ok;
}

// A non-loopback IPv4 address of this machine, empty when it has none.
std::string OtherAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    std::string found;
    for (ifaddrs* a = list; a != nullptr && found.empty(); a = a->ifa_next) {
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text,
                    sizeof text);
        if (std::string(text).rfind("127.", 0) != 0)
            found = text;
    }
    ::freeifaddrs(list);
    return found;
}

// A client that connects to 127.0.0.1:port, sends "~ID~" and prints "got:"
// and what came back until the server closed; as the user nobody (through
// setpriv) when asked. Its output.
std::string AskAs(bool nobody, int port) {
    static const char* kClient =
        "import socket, sys\n"
        "s = socket.create_connection(('127.0.0.1', int(sys.argv[1])), timeout=10)\n"
        "data = b''\n"
        "try:\n"
        "    s.sendall(b'~ID~')\n"
        "    while True:\n"
        "        chunk = s.recv(256)\n"
        "        if not chunk:\n"
        "            break\n"
        "        data += chunk\n"
        "except OSError:\n"
        "    pass  # turned away: reset\n"
        "sys.stdout.write('got:' + data.decode())\n";
    std::vector<std::string> run = {"/usr/bin/python3", "-c", kClient, std::to_string(port)};
    // setpriv switches the real and effective uid and gid and drops supplementary groups before
    // running Python, so the peer socket belongs to another user. Only root can do this.
    if (nobody)
        run.insert(run.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    // The output lands in a zero-filled buffer, and returning c_str() cuts it at the first NUL,
    // dropping the unused tail.
    std::string output(4096, '\0');
    if (RunAndCapture(run, output.data(), output.size()) != 0)
        return "client failed";
    return output.c_str();
}

} // namespace

// A loopback socket for this user's programs only: a peer whose socket
// belongs to another user is turned away unanswered.
TEST(ListeningSocket, ALoopbackPeerOfAnotherUserIsTurnedAway) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's client needs root to start";
    struct Case {
        const char* name;
        LoopbackPeers peers;
        bool nobody;
        bool accepted;
    } cases[] = {
        {"our own user", LoopbackPeers::SameUser, false, true},
        {"another user", LoopbackPeers::SameUser, true, false},
        {"another user, anyone allowed", LoopbackPeers::Anyone, true, true},
    };
    for (const Case& c : cases) {
        // Port 0 lets the system pick a free port, which Port() reads back for the client.
        auto socket = ListeningSocket::ListenLoopback(0, 5, c.peers);
        ASSERT_TRUE(socket) << c.name;
        bool accepted = false;
        // The server accepts once with a 15-second wait. A peer that is turned away must not come
        // back as a connection, so accepted stays false. accepted is read only after join.
        std::thread server([&] {
            auto connection = (*socket)->Accept(15000);
            if (connection && *connection) {
                accepted = true;
                char buffer[16];
                (void)(*connection)->Receive(buffer, sizeof buffer, 5000);
                (void)(*connection)->Send("id-ana\n", 5000);
            }
        });
        const std::string answer = AskAs(c.nobody, (*socket)->Port());
        server.join();
        EXPECT_EQ(accepted, c.accepted) << c.name;
        // A client that is turned away sees the connection end before any bytes arrive, so it
        // prints just "got:".
        EXPECT_EQ(answer, c.accepted ? "got:id-ana\n" : "got:") << c.name;
    }
}

TEST(ListeningSocket, LoopbackOnlyAndTakenPortRefused) {
    auto socket = ListeningSocket::ListenLoopback(0, 5);
    ASSERT_TRUE(socket) << socket.error().context;
    const int port = (*socket)->Port();
    ASSERT_GT(port, 0);
    EXPECT_EQ((*socket)->BoundAddress(), "127.0.0.1");
    EXPECT_TRUE(Connects("127.0.0.1", port));
    // This is checked only when the machine has a non-loopback IPv4 address; connecting there must
    // fail because the socket listens on loopback alone.
    if (const std::string other = OtherAddress(); !other.empty()) {
        EXPECT_FALSE(Connects(other.c_str(), port)) << other;
    }

    // A second listener on the same port fails with EADDRINUSE.
    auto second = ListeningSocket::ListenLoopback(port, 5);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().code, EADDRINUSE);
}

TEST(ListeningSocket, LocalSocketIsPrivateAndCarriesBytes) {
    ScratchFolder folder;
    const std::string path = folder.path() + "/command";
    auto socket = ListeningSocket::ListenLocal(path, 5);
    ASSERT_TRUE(socket) << socket.error().context;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // Only owner read and write are set on the socket file.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // With no client waiting, Accept succeeds after 10 ms but holds a null pointer rather than
    // returning an error.
    auto nothing = (*socket)->Accept(10);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->get(), nullptr);

    auto client = ConnectLocalSocket(path);
    ASSERT_TRUE(client);
    // The client's Send succeeds before Accept because the connection already waits in the listen
    // queue.
    ASSERT_TRUE((*client)->Send("1083\n", 1000));
    auto accepted = (*socket)->Accept(1000);
    ASSERT_TRUE(accepted);
    ASSERT_NE(accepted->get(), nullptr);
    char buffer[16] = {};
    auto got = (*accepted)->Receive(buffer, sizeof buffer, 1000);
    ASSERT_TRUE(got);
    EXPECT_EQ(std::string(buffer, *got), "1083\n");

    // A second listener on a live path is refused; a stale file is replaced.
    auto twice = ListeningSocket::ListenLocal(path, 5);
    ASSERT_FALSE(twice);
    EXPECT_EQ(twice.error().code, EADDRINUSE);
    // Destroying the listener removes its socket file from the folder.
    socket->reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}
