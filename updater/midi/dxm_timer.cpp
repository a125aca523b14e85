/*
 * Runs a callback on its own thread at a fixed period, plus extra ticks on request; Start, Stop
 * and Kick share the stop and kick flags under one mutex and wake the thread through one condition
 * variable.
 */
#include "midi/dxm_timer.h"

#include <algorithm>
#include <chrono>

CDxMTimer::~CDxMTimer() {
    Stop();
}

uint32_t CDxMTimer::Start(unsigned int nDelayMs, Callback callback, void* pUser) {
    Stop();
    {
        // A kick from before this start is not one for this timer.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = false;
        m_bKicked = false;
    }
    m_thread = std::thread(&CDxMTimer::Run, this, nDelayMs, callback, pUser);
    m_nTimerId = ++m_nLastId;
    return m_nTimerId;
}

bool CDxMTimer::Stop() {
    // An id of 0 means no thread was started, so there is nothing to join.
    if (m_nTimerId == 0)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    m_nTimerId = 0;
    return true;
}

void CDxMTimer::Kick() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bKicked = true;
    }
    m_wake.notify_all();
}

void CDxMTimer::Run(unsigned int nDelayMs, Callback callback, void* pUser) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(nDelayMs);
    auto next = Clock::now() + period;
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // Wakes at the deadline, on a stop or on a kick; a flag set before the wait begins is not
        // lost, as the predicate checks it first.
        m_wake.wait_until(lock, next, [this] { return m_bStop || m_bKicked; });
        if (m_bStop)
            return;
        // A kick runs the callback without moving next, so the periodic schedule is unchanged.
        const bool bPeriodic = !m_bKicked;
        m_bKicked = false;
        // The lock is released during the callback so that Kick and Stop can proceed; a kick
        // during it makes the next wait return at once.
        lock.unlock();
        callback(pUser);
        lock.lock();
        // A tick that overran its period is not made up for in a burst.
        if (bPeriodic)
            next = std::max(next + period, Clock::now());
    }
}
