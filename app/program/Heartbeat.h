#pragma once
// The heartbeat: one background thread that, every interval, posts a
// message (no target, both parameters 0) to a message queue, so that the
// main thread's message filter (CCorvaneApp::PreTranslateMessage, and with
// it the web servers' poll) runs even while the user does nothing. The
// thread touches nothing but the queue. It runs until the object goes,
// which for the program's heartbeat is the end of the process.

#include "platform/MessageQueue.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class Heartbeat {
public:
    static constexpr std::chrono::milliseconds kInterval{4000};

    Heartbeat() = default;
    ~Heartbeat() { Stop(); }
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    // Starts the thread once; later calls do nothing.
    void Start(platform::MessageQueue& queue, unsigned message,
               std::chrono::milliseconds interval = kInterval);
    void Stop();
    bool Running() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};
