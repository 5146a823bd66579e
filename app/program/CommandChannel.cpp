/*
 * Lets other programs send the running program a numeric command over a local socket. A listener
 * thread reads one short message per connection, parses it and posts the command to a message
 * queue.
 */
#include "app/program/CommandChannel.h"

#include "platform/PrivateFolder.h"

#include <charconv>

namespace {

constexpr int kAcceptWaitMs = 200;
constexpr int kReceiveWaitMs = 2000;
constexpr int kCommands[] = {1079, 1082, 1083};

} // namespace

platform::Result<std::string> CommandChannelPath() {
    auto folder = platform::PrivateRuntimeFolder();
    if (!folder)
        return folder.error();
    return *folder + "/" + kCommandSocketName;
}

std::optional<int> ParseCorvaneCommand(std::string_view text) {
    // Trailing line breaks are stripped, so "1079\r\n" reads as 1079; any other extra character, a
    // leading plus, empty text or a number outside kCommands gives nothing.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    for (int command : kCommands)
        if (command == number)
            return number;
    return std::nullopt;
}

platform::Result<void> CommandChannel::Start(const std::string& path, platform::MessageQueue& queue,
                                             unsigned message) {
    // Stopping first means a second Start joins the old thread before the socket is replaced.
    Stop();
    auto socket = platform::ListeningSocket::ListenLocal(path, 4);
    if (!socket)
        return socket.error();
    m_socket = std::move(*socket);
    m_stop = false;
    // The queue is captured by reference and must outlive the thread, which Stop joins.
    m_thread = std::thread([this, &queue, message] {
        while (!m_stop) {
            auto connection = m_socket->Accept(kAcceptWaitMs);
            if (!connection || !*connection)
                continue;
            // Each connection gets one receive of at most 16 bytes, so longer text is cut to its
            // first 16 bytes.
            char text[16];
            auto got = (*connection)->Receive(text, sizeof text, kReceiveWaitMs);
            if (!got)
                continue;
            if (auto command = ParseCorvaneCommand(std::string_view(text, *got)))
                queue.Post(platform::Message{0, message, static_cast<std::uintptr_t>(*command), 0});
        }
    });
    return {};
}

void CommandChannel::Stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_socket.reset();
}

platform::Result<void> SendCorvaneCommand(const std::string& path, int command) {
    auto connection = platform::ConnectLocalSocket(path);
    if (!connection)
        return connection.error();
    // The trailing line break is the one ParseCorvaneCommand strips on the receiving side.
    return (*connection)->Send(std::to_string(command) + "\n", kReceiveWaitMs);
}
