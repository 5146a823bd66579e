// The local identification socket: its protocol as a table, and the socket
// itself with plain TCP clients; command 1079's flow with a scripted user
// against the real store.
#include "app/signing/KelvoraSocket.h"

#include "app/certificates/CCertificateSelection.h"
#include "app/language/CorvaneIds.h"
#include "app/signing/CertificateIdentifier.h"
#include "app/signing/tests/SigningTestEnvironment.h"
#include "platform/ListeningSocket.h"
#include "platform/ProcessCapture.h"
#include "ui/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace signing;
using namespace ids;

// A client: connects to 127.0.0.1:port, sends text, reads until the server
// closes. Nothing when it could not connect.
std::optional<std::string> Ask(int port, const std::string& text) {
    // Returns nothing only when connect fails, which is how the tests tell that no socket is
    // listening any more.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    // A ten-second receive timeout bounds the read loop, so a server that never closes makes recv
    // fail and the text read so far is returned instead of the test hanging.
    timeval wait{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string answer;
    char buffer[256];
    // The loop ends when recv returns 0 (the server closed) or -1 (timeout or error). A server
    // that closes at once therefore yields an empty string, which differs from the nothing of a
    // refused connection.
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return answer;
}

// Ports that are free now, each held by a listener the caller may keep.
std::vector<std::unique_ptr<platform::ListeningSocket>> Take(int count) {
    // Each listener binds loopback port 0 with a backlog of 1, so the system picks a free port.
    // Keeping the listener keeps that port taken, and resetting it frees the port for the code
    // under test.
    std::vector<std::unique_ptr<platform::ListeningSocket>> held;
    for (int i = 0; i < count; ++i)
        held.push_back(std::move(platform::ListeningSocket::ListenLoopback(0, 1).value()));
    return held;
}

std::vector<int> PortsOf(const std::vector<std::unique_ptr<platform::ListeningSocket>>& held) {
    std::vector<int> ports;
    for (const auto& socket : held)
        ports.push_back(socket->Port());
    return ports;
}

// Judging by the table, a reply comes only when the received text begins with exactly "~ID~". The
// match is case-sensitive, trailing text is ignored, and the reply is the identifier plus a
// newline.
TEST(KelvoraSocketProtocol, OnlyTheIdentifierQuestionIsAnswered) {
    struct Case {
        const char* received;
        std::optional<std::string> reply;
    } cases[] = {
        {"~ID~", std::string("id-ana\n")},
        {"~ID~\r\n", std::string("id-ana\n")},
        {"~ID~ y algo más", std::string("id-ana\n")},
        {"~id~", std::nullopt},
        {"ID~", std::nullopt},
        {"", std::nullopt},
        {"GET / HTTP/1.1\r\n", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IdentificationReply(c.received, "id-ana"), c.reply) << c.received;
}

TEST(KelvoraSocketProtocol, LowBytesCutsEachUnit) {
    EXPECT_EQ(LowBytes(u"id-1"), "id-1");
    // LowBytes keeps the low byte of each UTF-16 unit. The unit 0x0141 becomes 0x41, so the
    // expected string is built with an explicit length of 2.
    EXPECT_EQ(LowBytes(u"\u0141x"), std::string("\x41x", 2));
}

// Two ports are taken so that one can be freed and the other kept busy. Passing the busy port
// first shows that Listen skips a taken port and binds the next one in list order.
TEST(KelvoraSocket, AnswersTheIdentifierOnTheFirstFreePortOfLoopback) {
    auto held = Take(2);
    const std::vector<int> ports = PortsOf(held);
    held[0].reset(); // the first is free again, the second stays taken
    KelvoraSocket socket;
    ASSERT_TRUE(socket.Listen("id-ana", {ports[1], ports[0]}));
    EXPECT_EQ(socket.Port(), ports[0]);
    EXPECT_EQ(socket.BoundAddress(), "127.0.0.1");
    EXPECT_EQ(Ask(ports[0], "~ID~"), std::string("id-ana\n"));
    // An unknown request is accepted and then closed with no bytes, so Ask gives an empty string
    // rather than nothing.
    EXPECT_EQ(Ask(ports[0], "hola"), std::string()); // closed without a byte
    socket.SetAnswer("id-bea");
    EXPECT_EQ(Ask(ports[0], "~ID~"), std::string("id-bea\n"));
    // An empty answer stops listening, so the next connect is refused.
    socket.SetAnswer({});
    EXPECT_FALSE(socket.Listening());
    EXPECT_EQ(Ask(ports[0], "~ID~"), std::nullopt);
}

TEST(KelvoraSocket, AnotherUsersProgramGetsNoIdentifier) {
    // Running the client as the user nobody goes through setpriv with changed ids, which only root
    // may do.
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's client needs root to start";
    // The same client, as this user and as the user nobody.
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
    auto held = Take(1);
    const int port = held[0]->Port();
    // The port is released just before Listen so that the socket can bind it.
    held[0].reset();
    KelvoraSocket socket;
    ASSERT_TRUE(socket.Listen("id-ana", {port}));
    struct Case {
        const char* name;
        std::vector<std::string> user;
        const char* answer;
    } cases[] = {
        {"this user", {}, "got:id-ana\n"},
        {"another user", {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"}, "got:"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> run = c.user;
        // Each command line is the optional setpriv prefix, followed by the Python client with the
        // port as its argument.
        run.insert(run.end(), {"/usr/bin/python3", "-c", kClient, std::to_string(port)});
        // Because the buffer is filled with zeros, reading it through c_str stops where the
        // captured text ends, as long as that text is shorter than the buffer.
        std::string output(4096, '\0');
        ASSERT_EQ(platform::RunAndCapture(run, output.data(), output.size()), 0) << c.name;
        // Another user's client prints only "got:", whether the server closed or reset the
        // connection, because the client swallows OSError.
        EXPECT_EQ(std::string(output.c_str()), c.answer) << c.name;
    }
}

TEST(KelvoraSocket, AllPortsTakenNothingListens) {
    // With all five ports held by other listeners, Listen fails and leaves nothing listening.
    auto held = Take(5);
    KelvoraSocket socket;
    EXPECT_FALSE(socket.Listen("id-ana", PortsOf(held)));
    EXPECT_FALSE(socket.Listening());
}

// Command 1079 with a scripted user against the real store.
class LocalSocketCommand : public ::testing::Test {
protected:
    // Any unexpected step the headless backend meets becomes a test failure. The modeless owner
    // dialog is the parent the command receives.
    void SetUp() override {
        ASSERT_TRUE(signingtest::Env().ready);
        backend.SetFailureHandler([](const std::string& why) { ADD_FAILURE() << why; });
        ASSERT_TRUE(owner.CreateModeless().ok());
    }
    // Every call uses a fresh certificate list, and whatever the outcome, the list must end in
    // viewing mode.
    void Switch(const std::vector<int>& ports) {
        CCertificateSelection list(signingtest::Env().services);
        SwitchLocalIdentificationSocket(owner, signingtest::Env().services, list, socket, ports);
        EXPECT_EQ(list.Mode(), CCertificateSelection::kViewingMode);
    }
    // This script must be queued before Switch. The backend answers the selection dialog by
    // picking the chain row and clicking the action, then types the password and presses OK.
    void UserChooses(int chain, const char* password) {
        backend.On(IDD_CERTIFICATE_SELECTION).Select(IDC_CERT_LIST, chain).Click(IDC_CERT_ACTION);
        backend.On(IDD_CERTIFICATE_PASSWORD).Type(IDC_CERT_PASSWORD_EDIT, password).Click(IDOK);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : backend.Messages())
            texts.push_back(m.request.text);
        return texts;
    }

    ui::HeadlessBackend backend;
    // Members are built in declaration order and destroyed in reverse, so the backend outlives its
    // installation.
    ui::ScopedBackend installed{backend};
    ui::Dialog owner{ui::DialogTemplate{}};
    KelvoraSocket socket;
};

TEST_F(LocalSocketCommand, ProvenCertificateListensAndTheNextCommandCloses) {
    auto held = Take(1);
    const std::vector<int> ports = PortsOf(held);
    held.clear();
    UserChooses(signingtest::kAna, signingtest::kAnaPassword);
    Switch(ports);
    ASSERT_TRUE(socket.Listening())
        << ::testing::PrintToString(Messages()) << ::testing::PrintToString(backend.ScriptLeft());
    EXPECT_EQ(Ask(ports[0], "~ID~"), std::string("id-ana\n"));
    // A second Switch while the socket is listening closes it without showing any dialog, so no
    // script is queued and no message appears.
    Switch(ports); // no dialog: the socket closes
    EXPECT_FALSE(socket.Listening());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(LocalSocketCommand, RefusalsSayWhyAndListenNowhere) {
    struct Case {
        int chain;
        const char* password;
        std::string message; // empty: none
    } cases[] = {
        {signingtest::kAna, "mala", "El pasword introducido no es correcto(1)"},
        {signingtest::kProvisional, signingtest::kProvisionalPassword,
         "No se ha podido localizar el identificador de certificado"},
    };
    auto held = Take(1);
    const std::vector<int> ports = PortsOf(held);
    held.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        // Messages pile up on the backend, so counting from this point makes each case check only
        // its own message.
        const size_t before = backend.Messages().size();
        UserChooses(c.chain, c.password);
        Switch(ports);
        EXPECT_FALSE(socket.Listening());
        ASSERT_EQ(backend.Messages().size(), before + 1);
        EXPECT_EQ(backend.Messages().back().request.text, c.message);
    }
    // Cancel in the list: nothing at all.
    backend.On(IDD_CERTIFICATE_SELECTION).Click(IDC_CLOSE);
    const size_t before = backend.Messages().size();
    Switch(ports);
    EXPECT_FALSE(socket.Listening());
    EXPECT_EQ(backend.Messages().size(), before);
}

} // namespace
