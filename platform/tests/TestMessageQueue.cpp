/*
 * Tests a message queue built on the pattern of window messages. RegisterMessage maps names to
 * stable numbers in a reserved range, ignoring case. Posts from other threads keep each poster's
 * order. Send calls a handler at once and returns its result. ProcessPending passes each message
 * to a filter before handlers and dispatches only what was queued before it began. Hooks let a
 * window toolkit take over draining and be woken by posts, and Main is one queue for the whole
 * process.
 */
#include "platform/MessageQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace platform;

TEST(MessageQueue, RegisteredNames) {
    // The number for the first name is the reference the cases compare against.
    const unsigned heartbeat = RegisterMessage("ANOTHER_INSTANCE");
    struct Case {
        const char* name;
        const char* messageName;
        bool sameAsHeartbeat;
    };
    const Case cases[] = {
        {"same name", "ANOTHER_INSTANCE", true},
        {"other case", "another_instance", true},
        {"other name", "ANOTHER_INSTANCE2", false},
        {"prefix", "ANOTHER", false},
    };
    EXPECT_GE(heartbeat, kFirstRegisteredMessage);
    EXPECT_LE(heartbeat, kLastRegisteredMessage);
    for (const auto& c : cases) {
        unsigned number = RegisterMessage(c.messageName);
        EXPECT_GE(number, kFirstRegisteredMessage) << c.name;
        EXPECT_EQ(number == heartbeat, c.sameAsHeartbeat) << c.name;
        EXPECT_EQ(RegisterMessage(c.messageName), number) << c.name << ": stable";
    }
    // The empty name is not registered and gives 0.
    EXPECT_EQ(RegisterMessage(""), 0u);
}

TEST(MessageQueue, RegisteredNamesFromManyThreadsAgree) {
    std::vector<unsigned> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = RegisterMessage("pproc-shared-name"); });
    for (auto& t : threads)
        t.join();
    for (unsigned number : seen)
        EXPECT_EQ(number, seen[0]);
}

TEST(MessageQueue, PostsFromOtherThreadsArriveInOrderPerThread) {
    MessageQueue queue;
    const unsigned id = RegisterMessage("pproc-post");
    const int threads = 4, perThread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([&queue, id, t] {
            for (int i = 0; i < perThread; ++i)
                queue.Post({0, id, static_cast<std::uintptr_t>(t), i});
        });

    std::vector<std::intptr_t> next(threads, 0);
    // Posts from different threads may interleave freely, but each poster's lParam must rise 0, 1,
    // 2 and so on; next holds the value expected from each thread.
    for (int n = 0; n < threads * perThread; ++n) {
        Message m;
        queue.Get(m);
        ASSERT_EQ(m.id, id);
        ASSERT_LT(m.wParam, static_cast<std::uintptr_t>(threads));
        EXPECT_EQ(m.lParam, next[m.wParam]++) << "thread " << m.wParam;
    }
    for (auto& p : posters)
        p.join();
    Message none;
    // Once all 2000 messages are taken the queue is empty, so Peek and a 1 ms GetFor both report
    // nothing.
    EXPECT_FALSE(queue.Peek(none, PeekMode::Remove));
    EXPECT_FALSE(queue.GetFor(none, std::chrono::milliseconds(1)));
}

TEST(MessageQueue, PeekKeepsOrRemoves) {
    MessageQueue queue;
    queue.Post({0, 1, 0, 0});
    queue.Post({0, 2, 0, 0});
    Message m;
    // Keep leaves the message at the front, so the following Remove returns the same id 1.
    ASSERT_TRUE(queue.Peek(m, PeekMode::Keep));
    EXPECT_EQ(m.id, 1u);
    ASSERT_TRUE(queue.Peek(m, PeekMode::Remove));
    EXPECT_EQ(m.id, 1u);
    ASSERT_TRUE(queue.Peek(m, PeekMode::Remove));
    EXPECT_EQ(m.id, 2u);
}

// renewkit's notifications: a record passed by address, handled before the
// send returns.
TEST(MessageQueue, SendIsSynchronousWithTheRecord) {
    MessageQueue queue;
    struct Record {
        char message[64];
        unsigned position;
    };
    std::vector<std::string> log;
    // lParam carries the record's address, and the handler's return value becomes the result of
    // Send.
    NotifyHandle window = queue.AddHandler([&log](unsigned id, std::uintptr_t w, std::intptr_t l) {
        auto* record = reinterpret_cast<Record*>(l);
        log.push_back(std::to_string(id) + ":" + std::to_string(w) + ":" + record->message + ":" +
                      std::to_string(record->position));
        record->position += 1; // seen by the sender right after the call
        return std::intptr_t{id == 5025 ? 7 : 0};
    });
    ASSERT_NE(window, 0);

    Record record{};
    std::strcpy(record.message, "error text");
    record.position = 10;
    // Send returns only after the handler has run, so it gives 7 for id 5025 and the position has
    // already gone from 10 to 11.
    EXPECT_EQ(queue.Send(window, 5025, 0, reinterpret_cast<std::intptr_t>(&record)), 7);
    EXPECT_EQ(record.position, 11u);
    std::strcpy(record.message, "progress");
    EXPECT_EQ(queue.Send(window, 5027, 0, reinterpret_cast<std::intptr_t>(&record)), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"5025:0:error text:10", "5027:0:progress:11"}));

    queue.RemoveHandler(window);
    // After RemoveHandler, and for a handle never issued, Send returns 0 without calling anything,
    // as the unchanged log size shows.
    EXPECT_EQ(queue.Send(window, 5025, 0, reinterpret_cast<std::intptr_t>(&record)), 0);
    EXPECT_EQ(queue.Send(12345, 5025, 0, 0), 0);
    EXPECT_EQ(log.size(), 2u);
}

TEST(MessageQueue, ProcessPendingDispatchesWhatIsQueued) {
    MessageQueue queue;
    std::vector<std::string> log;
    NotifyHandle window = queue.AddHandler([&](unsigned id, std::uintptr_t, std::intptr_t) {
        log.push_back("window " + std::to_string(id));
        if (id == 2)
            queue.Post({0, 99, 0, 0}); // for the next round
        return std::intptr_t{0};
    });
    // The filter sees each message first; returning true consumes it, so no handler runs.
    queue.SetFilter([&log](const Message& m) {
        log.push_back("filter " + std::to_string(m.id));
        return m.id == 3; // handled here, the window never sees it
    });

    EXPECT_TRUE(queue.Post({0, 1, 0, 0}));
    EXPECT_TRUE(queue.Post({window, 2, 0, 0}));
    EXPECT_TRUE(queue.Post({window, 3, 0, 0}));
    // Posting to a handle with no handler is refused and queues nothing.
    EXPECT_FALSE(queue.Post({window + 1, 4, 0, 0})) << "unknown target";
    queue.ProcessPending();
    // Message 1 has no target, so only the filter sees it. Message 2 reaches the window after the
    // filter, and message 3 is swallowed by the filter. Message 99, posted during dispatch, waits
    // for the next call.
    EXPECT_EQ(log, (std::vector<std::string>{"filter 1", "filter 2", "window 2", "filter 3"}));

    log.clear();
    queue.ProcessPending();
    EXPECT_EQ(log, (std::vector<std::string>{"filter 99"}));
}

TEST(MessageQueue, HooksOfTheWindowToolkit) {
    MessageQueue queue;
    int pumped = 0;
    // With a pending hook set, ProcessPending calls the hook instead of draining, so message 1
    // stays queued. An empty function restores the default drain.
    queue.SetPendingHook([&pumped] { ++pumped; });
    queue.Post({0, 1, 0, 0});
    queue.ProcessPending();
    EXPECT_EQ(pumped, 1);
    Message m;
    EXPECT_TRUE(queue.Peek(m, PeekMode::Keep)) << "the hook decides what to take";

    queue.SetPendingHook({});
    queue.ProcessPending();
    EXPECT_FALSE(queue.Peek(m, PeekMode::Keep)) << "default drains again";

    std::thread::id wokenOn;
    // The wake hook runs on the posting thread during Post, not on the thread that owns the queue.
    queue.SetWakeHook([&wokenOn] { wokenOn = std::this_thread::get_id(); });
    std::thread poster([&queue] { queue.Post({0, 5, 0, 0}); });
    const auto posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(wokenOn, posterId);
}

TEST(MessageQueue, MainQueueIsProcessWide) {
    // Main returns the same object on every call.
    EXPECT_EQ(&MessageQueue::Main(), &MessageQueue::Main());
    int seen = 0;
    NotifyHandle h =
        MessageQueue::Main().AddHandler([&seen](unsigned, std::uintptr_t, std::intptr_t) {
            ++seen;
            return std::intptr_t{0};
        });
    // A post from another thread to the main queue is delivered by ProcessPendingMessages on this
    // thread.
    std::thread([h] { MessageQueue::Main().Post({h, 1, 0, 0}); }).join();
    ProcessPendingMessages();
    EXPECT_EQ(seen, 1);
    // The handler must be removed because Main outlives the test and the lambda refers to the
    // local seen.
    MessageQueue::Main().RemoveHandler(h);
}
