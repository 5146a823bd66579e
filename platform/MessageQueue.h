#pragma once
// Window messages without windows: the main thread's message queue,
// registered message names, and notify handles that messages are sent to.
//
// - RegisterMessage(name) gives every distinct name (compared without
//   regard to ASCII case) its own number from 0xC000 up, the same number for
//   the same name for the life of the process; 0 when the name is empty or
//   the range is used up. Thread-safe.
// - A MessageQueue is a first-in first-out queue of Messages. Post may be
//   called from any thread (the heartbeat thread posts to the main thread);
//   Peek, Get and ProcessPending are for the thread that owns the queue.
//   MessageQueue::Main() is the process-wide queue of the main thread.
// - A notify handle (an integer, never 0) stands for a callback registered
//   with AddHandler, as a window handle stands for its window procedure.
//   Send calls that callback at once on the calling thread and returns its
//   result: the host handles each notification before the sender goes on,
//   so a record passed by address in lParam stays valid for the call.
//   Sending to an unknown handle does nothing and returns 0.
// - Dispatch gives a message first to the filter (when one is set; it sees
//   every dispatched message, and true means handled), then to the handler
//   of its target handle; thread messages (target 0) have no handler.
// - ProcessPending processes the messages that are pending now. The window
//   toolkit installs its own way with SetPendingHook (it pumps its own
//   events as well); without one, the messages queued at the moment of the
//   call are dispatched in order. Libraries that keep their host responsive
//   during long work call ProcessPendingMessages().
// - SetWakeHook: called on the posting thread after every Post, so an event
//   loop that sleeps elsewhere (the toolkit's) can be woken.
//
// Callbacks run without any lock held: they may post, send, add or remove
// handlers.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

namespace platform {

inline constexpr unsigned kFirstUserMessage = 0x0400;
inline constexpr unsigned kFirstRegisteredMessage = 0xC000;
inline constexpr unsigned kLastRegisteredMessage = 0xFFFF;

using NotifyHandle = std::intptr_t;

struct Message {
    NotifyHandle target = 0; // 0: a message for the thread itself
    unsigned id = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};

using MessageHandler =
    std::function<std::intptr_t(unsigned id, std::uintptr_t wParam, std::intptr_t lParam)>;
using MessageFilter = std::function<bool(const Message&)>;

unsigned RegisterMessage(std::string_view name);

enum class PeekMode { Keep, Remove };

class MessageQueue {
public:
    static MessageQueue& Main();

    MessageQueue() = default;
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    // False when the target handle is not registered.
    bool Post(const Message& message);
    bool Peek(Message& out, PeekMode mode);
    // Waits until a message is there.
    void Get(Message& out);
    // False when none came within the timeout.
    bool GetFor(Message& out, std::chrono::milliseconds timeout);

    NotifyHandle AddHandler(MessageHandler handler);
    void RemoveHandler(NotifyHandle handle);
    std::intptr_t Send(NotifyHandle target, unsigned id, std::uintptr_t wParam,
                       std::intptr_t lParam);

    void SetFilter(MessageFilter filter);
    void Dispatch(const Message& message);

    // An empty function restores the default.
    void SetPendingHook(std::function<void()> hook);
    void SetWakeHook(std::function<void()> hook);
    void ProcessPending();

private:
    using SharedHandler = std::shared_ptr<const MessageHandler>;

    SharedHandler HandlerOf(NotifyHandle handle) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Message> m_queue;
    std::map<NotifyHandle, SharedHandler> m_handlers;
    NotifyHandle m_nextHandle = 1;
    std::shared_ptr<const MessageFilter> m_filter;
    std::shared_ptr<const std::function<void()>> m_pendingHook;
    std::shared_ptr<const std::function<void()>> m_wakeHook;
};

// MessageQueue::Main().ProcessPending()
void ProcessPendingMessages();

} // namespace platform
