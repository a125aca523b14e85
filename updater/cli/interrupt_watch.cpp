/*
 * Takes the stop signals on a thread of its own. The signals are blocked for the process, and a
 * thread waits for them with sigwait. On a signal it sets the flag, writes a byte to the pipe and
 * runs the action under the mutex. The destructor sends SIGUSR1 to end that thread.
 */
#include "cli/interrupt_watch.h"

#include <csignal>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>

namespace {

// SIGUSR1 only stops the watch's own thread.
sigset_t WatchedSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1})
        sigaddset(&signals, nSignal);
    return signals;
}

constexpr int INTERRUPTED_EXIT = 130;

} // namespace

CInterruptWatch::CInterruptWatch() {
    const sigset_t signals = WatchedSignals();
    // Blocked before the thread starts, so it inherits the mask and sigwait receives them.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    if (pipe(m_fds) != 0)
        m_fds[0] = m_fds[1] = -1;
    m_thread = std::thread(&CInterruptWatch::Run, this);
}

CInterruptWatch::~CInterruptWatch() {
    pthread_kill(m_thread.native_handle(), SIGUSR1);
    m_thread.join();
    for (int fd : m_fds)
        if (fd >= 0)
            close(fd);
}

void CInterruptWatch::OnInterrupt(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_action = std::move(action);
    if (m_bInterrupted && m_action)
        m_action();
}

void CInterruptWatch::Run() {
    const sigset_t signals = WatchedSignals();
    for (;;) {
        int nSignal = 0;
        if (sigwait(&signals, &nSignal) != 0 || nSignal == SIGUSR1)
            return;
        // exchange returns the old value, so only a second signal exits, skipping destructors.
        if (m_bInterrupted.exchange(true))
            std::_Exit(INTERRUPTED_EXIT);
        if (m_fds[1] >= 0) {
            const char cByte = 1;
            (void)!write(m_fds[1], &cByte, 1);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_action)
            m_action();
    }
}
