#pragma once
// The commands another program may send to the running Corvane (1079, 1082
// and 1083: the local identification socket and the two web servers), over
// a Unix-domain socket only this user can reach: <runtime>/corvane-command
// (platform::PrivateRuntimeFolder, mode 0600, peers of another user turned
// away). A client sends the number as text ("1083\n"); the channel's thread
// posts the registered message "CORVANE_COMMAND" with the number to the
// main thread's queue, where the application hands it to the main window.
// Any other text, or another number, is dropped.
//
// The tiny client is the program corvane-command (SendCorvaneCommand).

#include "platform/ListeningSocket.h"
#include "platform/MessageQueue.h"
#include "platform/Result.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

inline constexpr const char* kCommandMessageName = "CORVANE_COMMAND";
inline constexpr const char* kCommandSocketName = "corvane-command";

// The channel's path; an error when no private folder can be had.
platform::Result<std::string> CommandChannelPath();

// The command a client's text names, or nothing.
std::optional<int> ParseCorvaneCommand(std::string_view text);

class CommandChannel {
public:
    CommandChannel() = default;
    ~CommandChannel() { Stop(); }
    CommandChannel(const CommandChannel&) = delete;
    CommandChannel& operator=(const CommandChannel&) = delete;

    platform::Result<void> Start(const std::string& path, platform::MessageQueue& queue,
                                 unsigned message);
    void Stop();
    bool Running() const { return m_socket != nullptr; }

private:
    std::unique_ptr<platform::ListeningSocket> m_socket;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

// The client: sends command to the channel at path.
platform::Result<void> SendCorvaneCommand(const std::string& path, int command);
