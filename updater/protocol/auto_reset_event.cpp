/*
 * A flag under a mutex, woken through a condition variable. The waits test a predicate, so
 * spurious wakeups are ignored and a Set made before the wait is not lost.
 */
#include "protocol/auto_reset_event.h"

void CAutoResetEvent::Set() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSignalled = true;
    }
    // Notifying after the lock is released lets the woken waiter take it at once.
    m_cond.notify_one();
}

void CAutoResetEvent::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSignalled = false;
}

bool CAutoResetEvent::WaitFor(std::chrono::microseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_cond.wait_for(lock, timeout, [this] { return m_bSignalled; }))
        return false;
    m_bSignalled = false;
    return true;
}

void CAutoResetEvent::Wait() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cond.wait(lock, [this] { return m_bSignalled; });
    m_bSignalled = false;
}
