/*
 * Heartbeat's posting thread, stopped by a flag under the mutex and a wake.
 */
#include "app/program/Heartbeat.h"

void Heartbeat::Start(platform::MessageQueue& queue, unsigned message,
                      std::chrono::milliseconds interval) {
    if (m_thread.joinable())
        return;
    m_stop = false;
    m_thread = std::thread([this, &queue, message, interval] {
        std::unique_lock lock(m_mutex);
        // A timeout while m_stop is unset returns false and posts a beat; Stop's wake returns true
        // and ends the thread.
        while (!m_wake.wait_for(lock, interval, [this] { return m_stop; }))
            queue.Post(platform::Message{0, message, 0, 0});
    });
}

void Heartbeat::Stop() {
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}
