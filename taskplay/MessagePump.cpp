/*
 * Hands pending messages to the UI toolkit's pump when a toolkit is active and to the platform
 * queue otherwise, and can wait on the main queue until a deadline while dispatching whatever
 * arrives.
 */
#include "taskplay/MessagePump.h"

#include "platform/MessageQueue.h"
#include "ui/Backend.h"
#include "ui/Cursor.h"

namespace taskplay {

void PumpMessages() {
    if (ui::CurrentBackend()) {
        ui::ProcessPendingMessages();
    } else {
        platform::ProcessPendingMessages();
    }
}

void PumpMessagesFor(std::chrono::milliseconds span) {
    // The deadline is set before the first pump, so the pump's own time counts against span; a
    // span of zero gives one pump only.
    auto deadline = std::chrono::steady_clock::now() + span;
    PumpMessages();
    platform::MessageQueue& queue = platform::MessageQueue::Main();
    for (auto now = std::chrono::steady_clock::now(); now < deadline;
         now = std::chrono::steady_clock::now()) {
        platform::Message message;
        // Rounded up so that 0.3 ms left waits 1 ms instead of 0.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        if (queue.GetFor(message, left)) {
            queue.Dispatch(message);
            PumpMessages();
        }
    }
}

void ShowBusyCursor() {
    ui::SetCursor(ui::Cursor::AppStarting);
}

void ShowNormalCursor() {
    ui::SetCursor(ui::Cursor::Arrow);
}

} // namespace taskplay
