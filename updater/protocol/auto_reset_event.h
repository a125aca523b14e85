#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Not signalled at start; a wait that returns true consumes the signal.
class CAutoResetEvent {
public:
    void Set();
    void Reset();
    // False when the time ran out without a signal.
    bool WaitFor(std::chrono::microseconds timeout);
    void Wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_bSignalled = false;
};
