/*
 * Serves the certificate identifier to local programs. Listen binds the first free loopback port
 * and starts a thread running Serve, which accepts connections one at a time and hands each to
 * ServeOne. The answer is shared with that thread under m_mutex. Close stops and joins the thread
 * before it drops the socket and the answer, and every path that stops serving goes through it.
 */
#include "app/signing/KelvoraSocket.h"

#include "app/language/CorvaneIds.h"
#include "app/language/LanguageLookup.h"
#include "app/mail/MailTexts.h"
#include "app/signing/CertificateIdentifier.h"
#include "app/signing/WebIdentificationRequest.h"
#include "domain/CertificateText.h"
#include "platform/Text.h"
#include "ui/MessageBox.h"

#include <cstdio>

namespace signing {

namespace {

// Serve checks the stop flag only between accepts, so this wait limits how long Close blocks when
// no client is connected.
constexpr int kAcceptWaitMs = 200;   // how soon a closed socket's thread notices
constexpr int kReceiveWaitMs = 5000; // a silent client cannot hold the socket long
constexpr int kSendWaitMs = 10000;
constexpr std::string_view kAskIdentifier = "~ID~";

} // namespace

// Only the first four bytes are checked, and whatever follows them is ignored. For example
// "~ID~xyz" gets the answer plus "\n", while "~I" or "hello" gets nothing.
std::optional<std::string> IdentificationReply(std::string_view received,
                                               const std::string& answer) {
    if (received.substr(0, kAskIdentifier.size()) != kAskIdentifier)
        return std::nullopt;
    return answer + "\n";
}

KelvoraSocket::~KelvoraSocket() {
    Close();
}

bool KelvoraSocket::Listen(std::string answer, const std::vector<int>& ports) {
    // Closing first joins any earlier thread, so a second Listen never leaves two threads serving.
    Close();
    for (int port : ports) {
        // The identifier is the user's: another account's program on this
        // machine gets nothing.
        auto socket = platform::ListeningSocket::ListenLoopback(port, kIdentificationSocketBacklog,
                                                                platform::LoopbackPeers::SameUser);
        // A port that cannot be bound is skipped, and the next one in the list is tried.
        if (!socket)
            continue;
        m_socket = std::move(*socket);
        break;
    }
    if (!m_socket)
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_answer = std::move(answer);
    }
    // The flag must be cleared before the thread starts; otherwise, after an earlier Close, Serve
    // would return at once.
    m_stop = false;
    // The thread uses this object, and the destructor's Close joins it before the members go away.
    m_thread = std::thread([this] { Serve(); });
    return true;
}

void KelvoraSocket::SetAnswer(std::string answer) {
    if (answer.empty()) {
        Close();
        return;
    }
    std::lock_guard lock(m_mutex);
    m_answer = std::move(answer);
}

void KelvoraSocket::Close() {
    // The flag is set before the join so that Serve's loop ends. The join can also wait for a
    // connection already being served, which takes up to 5000 ms to receive and 10000 ms to send.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    // The socket is released only after the join, so the thread never touches a freed socket.
    m_socket.reset();
    std::lock_guard lock(m_mutex);
    m_answer.clear();
}

void KelvoraSocket::Serve() {
    while (!m_stop) {
        auto connection = m_socket->Accept(kAcceptWaitMs);
        // A timed-out accept leaves the outer result empty, and the loop then checks the stop flag
        // again.
        if (connection && *connection)
            ServeOne(**connection);
    }
}

void KelvoraSocket::ServeOne(platform::SocketConnection& connection) {
    std::string buffer(kIdentificationReceiveLimit, '\0');
    auto received = connection.Receive(buffer.data(), buffer.size(), kReceiveWaitMs);
    if (!received) {
        std::printf("Fatal Error: Client transmission to Proxy failed\nError %d\n\nPress any key\n",
                    received.error().code);
        std::fflush(stdout);
        return;
    }
    // The buffer is cut to the received count so that the printed text and the reply check see
    // only the received bytes.
    buffer.resize(*received);
    std::printf("Received from client: %s\n", buffer.c_str());
    std::fflush(stdout);
    std::string answer;
    {
        std::lock_guard lock(m_mutex);
        // The answer is copied under the lock so that SetAnswer can replace it while this reply is
        // being sent.
        answer = m_answer;
    }
    if (auto reply = IdentificationReply(buffer, answer))
        (void)connection.Send(*reply, kSendWaitMs);
}

void SwitchLocalIdentificationSocket(ui::Dialog& owner, CorvaneServices& services,
                                     CCertificateSelection& list, KelvoraSocket& socket,
                                     const std::vector<int>& ports) {
    if (socket.Listening()) {
        // Command 1079 toggles: an empty answer closes the socket that is listening.
        socket.SetAnswer({});
        return;
    }
    const ProvenChain proven = ChooseProvenChain(owner, services, list, {});
    if (proven.step == ProvenChain::Step::Cancelled)
        return;
    if (proven.step == ProvenChain::Step::WrongPassword) {
        ui::ShowMessageBox(&owner, mail::FillPlaceholders(LangString(ids::IDS_WRONG_PASSWORD_CODE),
                                                          {std::to_string(proven.code)}));
        return;
    }
    const auto identifier = domain::CertificateIdentifierOf(*proven.chain);
    if (!identifier) {
        ui::ShowMessageBox(&owner, LangString(ids::IDS_NO_IDENTIFIER));
        return;
    }
    // No port free: nothing listens and nothing is said.
    (void)socket.Listen(LowBytes(platform::Utf8ToUtf16(*identifier)), ports);
}

} // namespace signing
