/*
 * Hooks a message queue and a backend into each other and clears the hooks in the destructor.
 */
#include "ui/MessageQueueBinding.h"

#include "ui/Backend.h"

namespace ui {

namespace {
// The most messages one pump turn dispatches.
constexpr int kMostPerTurn = 256;
} // namespace

bool MessageQueueBinding::DispatchWaiting(platform::MessageQueue& queue) {
    platform::Message message;
    for (int i = 0; i < kMostPerTurn; ++i) {
        if (!queue.Peek(message, platform::PeekMode::Remove))
            return false;
        queue.Dispatch(message);
    }
    return true;
}

MessageQueueBinding::MessageQueueBinding(Backend& backend, platform::MessageQueue& queue)
    : m_backend(backend), m_queue(queue) {
    // What is left after one turn waits for the next wake-up.
    m_backend.SetMessagePump([&queue, &backend] {
        // True means all 256 slots were used, so the backend is woken again for the rest.
        if (DispatchWaiting(queue))
            backend.WakeFromAnyThread();
    });
    m_queue.SetPendingHook([&backend] { backend.ProcessPendingMessages(); });
    m_queue.SetWakeHook([&backend] { backend.WakeFromAnyThread(); });
}

MessageQueueBinding::~MessageQueueBinding() {
    // Cleared so that neither side calls the other once the binding is gone.
    m_queue.SetWakeHook({});
    m_queue.SetPendingHook({});
    m_backend.SetMessagePump({});
}

} // namespace ui
