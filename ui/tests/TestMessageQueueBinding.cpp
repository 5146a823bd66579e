/*
 * Binds a platform message queue to the headless backend and checks both directions of that link.
 * While a MessageQueueBinding lives, a modal loop dispatches messages posted to the queue, and the
 * queue's ProcessPending also runs the backend's pending visits before its own messages. Once the
 * binding is destroyed, the queue dispatches on its own again and the backend no longer pumps it.
 */
#include "ui/DialogBuilder.h"
#include "ui/MessageQueueBinding.h"
#include "ui/tests/HeadlessTest.h"

namespace ui {
namespace {

class MessageQueueBindingTest : public testing::HeadlessTest {
protected:
    // Each test gets its own queue, which outlives any binding made inside the test.
    platform::MessageQueue queue;
};

TEST_F(MessageQueueBindingTest, TheModalLoopDispatchesQueuedMessages) {
    MessageQueueBinding binding(backend, queue);
    Dialog dialog(DialogBuilder(102, "Corvane", 100, 40).Build());
    std::vector<unsigned> seen;
    const auto handle =
        queue.AddHandler([&](unsigned id, std::uintptr_t, std::intptr_t) -> std::intptr_t {
            seen.push_back(id);
            if (id == 0x8001)
                dialog.EndDialog(7);
            return 0;
        });
    // The heartbeat's way: a message posted while the window waits for the user.
    backend.On(102).Do([&](Dialog&) {
        // Both posts happen inside the visit, while the dialog is modal, and are dispatched in the
        // order they were posted.
        queue.Post({handle, 0x8000, 0, 0});
        queue.Post({handle, 0x8001, 0, 0});
    });
    EXPECT_EQ(dialog.DoModal(), 7);
    EXPECT_EQ(seen, (std::vector<unsigned>{0x8000, 0x8001}));
}

TEST_F(MessageQueueBindingTest, ProcessPendingRunsTheWindowSystemAndTheQueue) {
    std::vector<std::string> order;
    {
        MessageQueueBinding binding(backend, queue);
        const auto handle =
            queue.AddHandler([&](unsigned, std::uintptr_t, std::intptr_t) -> std::intptr_t {
                order.push_back("message");
                return 0;
            });
        Dialog window(DialogBuilder(247, "Corvane", 100, 40).Build());
        backend.On(247).Do([&](Dialog&) { order.push_back("visit"); });
        ASSERT_TRUE(window.CreateModeless().ok());
        window.ShowWindow(true);
        queue.Post({handle, 1, 0, 0});
        queue.ProcessPending(); // what a library calls between two steps of long work
        // The shown window's pending visit runs before the queued message.
        EXPECT_EQ(order, (std::vector<std::string>{"visit", "message"}));
        window.Destroy();
    }
    // Unbound, the queue dispatches by itself again and the backend no longer pumps it.
    int dispatched = 0;
    const auto other =
        queue.AddHandler([&](unsigned, std::uintptr_t, std::intptr_t) -> std::intptr_t {
            ++dispatched;
            return 0;
        });
    queue.Post({other, 2, 0, 0});
    backend.ProcessPendingMessages();
    // After unbinding, the backend's pump leaves the queued message undelivered; only the queue's
    // own ProcessPending delivers it.
    EXPECT_EQ(dispatched, 0);
    queue.ProcessPending();
    EXPECT_EQ(dispatched, 1);
}

} // namespace
} // namespace ui
