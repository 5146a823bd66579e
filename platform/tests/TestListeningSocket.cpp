#include "platform/ListeningSocket.h"

#include "platform/tests/ScratchFolder.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <filesystem>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

} // namespace

TEST(ListeningSocket, LoopbackOnlyAndTakenPortRefused) {
    auto socket = ListeningSocket::ListenLoopback(0, 5);
    ASSERT_TRUE(socket) << socket.error().context;
    const int port = (*socket)->Port();
    ASSERT_GT(port, 0);
    EXPECT_EQ((*socket)->BoundAddress(), "127.0.0.1");
    EXPECT_TRUE(Connects("127.0.0.1", port));
    if (const std::string other = OtherAddress(); !other.empty()) {
        EXPECT_FALSE(Connects(other.c_str(), port)) << other;
    }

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
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto nothing = (*socket)->Accept(10);
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->get(), nullptr);

    auto client = ConnectLocalSocket(path);
    ASSERT_TRUE(client);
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
    socket->reset();
    EXPECT_FALSE(std::filesystem::exists(path));
}
