/*
 * Implements the message queue and the name registry around one mutex per queue. Every member
 * holds m_mutex only long enough to copy or change state. Handlers, the filter and the hooks are
 * kept as shared pointers to const functions, so they can be copied out and called with the lock
 * released. Post appends, wakes a Get or GetFor waiter and calls the wake hook, while Dispatch and
 * Send look handlers up by handle at the moment of the call. The registry and the main queue are
 * allocated once and never freed.
 */
#include "platform/MessageQueue.h"

#include "platform/Text.h"

#include <string>

namespace platform {

namespace {

// numbers maps lower-cased names to their ids, and next is the id the next new name gets.
struct NameTable {
    std::mutex mutex;
    std::map<std::string, unsigned> numbers;
    unsigned next = kFirstRegisteredMessage;
};

// Never destroyed: threads that outlive main (the heartbeat) may still use
// it while the process exits.
NameTable& Names() {
    static NameTable* table = new NameTable;
    return *table;
}

// An empty std::function becomes nullptr, which is how passing an empty filter or hook clears the
// stored one.
template <typename T> std::shared_ptr<const T> Share(T value) {
    if (!value)
        return nullptr;
    return std::make_shared<const T>(std::move(value));
}

} // namespace

unsigned RegisterMessage(std::string_view name) {
    if (name.empty())
        return 0;
    auto& table = Names();
    std::lock_guard lock(table.mutex);
    // Keys are lower-cased ASCII, so "Foo" and "FOO" share one number.
    auto key = ToLowerAscii(name);
    if (auto found = table.numbers.find(key); found != table.numbers.end())
        return found->second;
    // 0xC000 through 0xFFFF gives 16384 names. After the last one, next is 0x10000 and every new
    // name gets 0.
    if (table.next > kLastRegisteredMessage)
        return 0;
    table.numbers.emplace(std::move(key), table.next);
    return table.next++;
}

// Never destroyed, for the same reason: the heartbeat thread posts until
// the process is gone.
MessageQueue& MessageQueue::Main() {
    static MessageQueue* queue = new MessageQueue;
    return *queue;
}

bool MessageQueue::Post(const Message& message) {
    std::shared_ptr<const std::function<void()>> wake;
    {
        std::lock_guard lock(m_mutex);
        // Target 0 is always accepted. A nonzero target must be registered when posting, but it
        // may be removed before dispatch, and then Send finds nothing.
        if (message.target != 0 && m_handlers.find(message.target) == m_handlers.end())
            return false;
        m_queue.push_back(message);
        wake = m_wakeHook;
    }
    // notify_one wakes at most one waiting Get or GetFor. The wake hook is called outside the
    // lock.
    m_arrived.notify_one();
    if (wake)
        (*wake)();
    return true;
}

bool MessageQueue::Peek(Message& out, PeekMode mode) {
    std::lock_guard lock(m_mutex);
    if (m_queue.empty())
        return false;
    out = m_queue.front();
    if (mode == PeekMode::Remove)
        m_queue.pop_front();
    return true;
}

void MessageQueue::Get(Message& out) {
    std::unique_lock lock(m_mutex);
    m_arrived.wait(lock, [this] { return !m_queue.empty(); });
    out = m_queue.front();
    m_queue.pop_front();
}

bool MessageQueue::GetFor(Message& out, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_mutex);
    // The predicate guards against spurious wake-ups and against a message already taken by
    // another waiter.
    if (!m_arrived.wait_for(lock, timeout, [this] { return !m_queue.empty(); }))
        return false;
    out = m_queue.front();
    m_queue.pop_front();
    return true;
}

NotifyHandle MessageQueue::AddHandler(MessageHandler handler) {
    std::lock_guard lock(m_mutex);
    NotifyHandle handle = m_nextHandle++;
    m_handlers.emplace(handle, std::make_shared<const MessageHandler>(std::move(handler)));
    return handle;
}

void MessageQueue::RemoveHandler(NotifyHandle handle) {
    std::lock_guard lock(m_mutex);
    m_handlers.erase(handle);
}

MessageQueue::SharedHandler MessageQueue::HandlerOf(NotifyHandle handle) const {
    std::lock_guard lock(m_mutex);
    auto found = m_handlers.find(handle);
    return found == m_handlers.end() ? nullptr : found->second;
}

std::intptr_t MessageQueue::Send(NotifyHandle target, unsigned id, std::uintptr_t wParam,
                                 std::intptr_t lParam) {
    // The handler is copied out under the lock and called without it, so a handler removed
    // meanwhile still finishes this call.
    auto handler = HandlerOf(target);
    if (!handler || !*handler)
        return 0;
    return (*handler)(id, wParam, lParam);
}

void MessageQueue::SetFilter(MessageFilter filter) {
    auto shared = Share(std::move(filter));
    std::lock_guard lock(m_mutex);
    m_filter = std::move(shared);
}

void MessageQueue::Dispatch(const Message& message) {
    std::shared_ptr<const MessageFilter> filter;
    {
        std::lock_guard lock(m_mutex);
        filter = m_filter;
    }
    // The filter is called without the lock, and returning true stops the message before its
    // handler.
    if (filter && (*filter)(message))
        return;
    if (message.target != 0)
        Send(message.target, message.id, message.wParam, message.lParam);
}

void MessageQueue::SetPendingHook(std::function<void()> hook) {
    auto shared = Share(std::move(hook));
    std::lock_guard lock(m_mutex);
    m_pendingHook = std::move(shared);
}

void MessageQueue::SetWakeHook(std::function<void()> hook) {
    auto shared = Share(std::move(hook));
    std::lock_guard lock(m_mutex);
    m_wakeHook = std::move(shared);
}

void MessageQueue::ProcessPending() {
    std::shared_ptr<const std::function<void()>> hook;
    std::deque<Message> pending;
    {
        std::lock_guard lock(m_mutex);
        hook = m_pendingHook;
        // With a hook installed, the queue is left for the hook to handle. Without one, the whole
        // queue is taken in a single swap.
        if (!hook)
            pending.swap(m_queue);
    }
    if (hook) {
        (*hook)();
        return;
    }
    // Only what was queued at the call: a handler that posts again cannot
    // keep us here for ever.
    for (const auto& message : pending)
        Dispatch(message);
}

void ProcessPendingMessages() {
    MessageQueue::Main().ProcessPending();
}

} // namespace platform
