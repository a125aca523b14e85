#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A periodic timer whose ticks run on a thread of their own.
class CDxMTimer {
public:
    using Callback = void (*)(void* pUser);

    CDxMTimer() = default;
    ~CDxMTimer();
    CDxMTimer(const CDxMTimer&) = delete;
    CDxMTimer& operator=(const CDxMTimer&) = delete;

    // Stops a running timer, then calls callback(pUser) every nDelayMs
    // milliseconds. Returns the timer id, never 0.
    uint32_t Start(unsigned int nDelayMs, Callback callback, void* pUser);
    // Returns once no tick runs any more; does nothing when no timer runs.
    bool Stop();
    // Runs a tick at once on the timer's thread, without moving the period's
    // own ticks; several kicks before it runs make one tick. Safe from any
    // thread, also when no timer runs.
    void Kick();
    uint32_t TimerId() const { return m_nTimerId; }

private:
    void Run(unsigned int nDelayMs, Callback callback, void* pUser);

    uint32_t m_nTimerId = 0;
    uint32_t m_nLastId = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bStop = false;
    bool m_bKicked = false;
};
