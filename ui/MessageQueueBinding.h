#pragma once
// Joins the application's message queue (platform::MessageQueue) to the
// window system, for as long as the binding lives:
// - the backend's event loop dispatches the queue's messages while it waits
//   (in every modal loop too), woken by each Post from any thread;
// - platform::ProcessPendingMessages() (what libraries call during long
//   work) lets the backend handle its own pending events and then the
//   queue's messages.
// The backend and the queue must outlive the binding; the destructor
// restores the queue's defaults.

#include "platform/MessageQueue.h"

namespace ui {

class Backend;

class MessageQueueBinding {
public:
    explicit MessageQueueBinding(Backend& backend,
                                 platform::MessageQueue& queue = platform::MessageQueue::Main());
    ~MessageQueueBinding();
    MessageQueueBinding(const MessageQueueBinding&) = delete;
    MessageQueueBinding& operator=(const MessageQueueBinding&) = delete;

    // Dispatches the messages waiting now (at most a bounded number, so a
    // handler that posts again cannot keep the loop here); true when some
    // may remain.
    static bool DispatchWaiting(platform::MessageQueue& queue);

private:
    Backend& m_backend;
    platform::MessageQueue& m_queue;
};

} // namespace ui
