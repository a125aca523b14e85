#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// Ctrl+C, SIGTERM and SIGHUP, taken on a thread of their own so that the
// action may close ports and wake waits, which a signal handler may not.
// A second signal ends the process at once.
class CInterruptWatch {
public:
    // Blocks those signals in the calling thread and so in every thread it
    // starts later: construct it before any other thread starts.
    CInterruptWatch();
    ~CInterruptWatch();
    CInterruptWatch(const CInterruptWatch&) = delete;
    CInterruptWatch& operator=(const CInterruptWatch&) = delete;

    // Runs on the watch's thread at the signal, or at once when one came
    // already. Replaces the action before; an empty one clears it.
    void OnInterrupt(std::function<void()> action);
    bool Interrupted() const { return m_bInterrupted; }
    // Readable once a signal came; for waits on input.
    int WakeFd() const { return m_fds[0]; }

private:
    void Run();

    std::thread m_thread;
    std::mutex m_mutex;
    std::function<void()> m_action;
    std::atomic<bool> m_bInterrupted{false};
    int m_fds[2] = {-1, -1};
};
