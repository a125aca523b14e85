/*
 * Scales every wait and sleep by the factor given at construction; negative waits block without
 * limit and count as signalled.
 */
#include "engine/clock.h"

#include <thread>

CClock::CClock(double dFactor) : m_dFactor(dFactor) {}

std::chrono::microseconds CClock::Scaled(int nMilliseconds) const {
    // With factor 0.001, 30000 ms becomes 30000 µs.
    return std::chrono::microseconds(static_cast<int64_t>(nMilliseconds * 1000.0 * m_dFactor));
}

bool CClock::Wait(CAutoResetEvent& event, int nMilliseconds) {
    if (nMilliseconds < 0) {
        event.Wait();
        return true;
    }
    return event.WaitFor(Scaled(nMilliseconds));
}

void CClock::Sleep(int nMilliseconds) {
    std::this_thread::sleep_for(Scaled(nMilliseconds));
}
