#pragma once

#include "protocol/auto_reset_event.h"

// Every wait and sleep of the update goes through here. Tests pass a factor
// below 1 so that the 30 s time-outs pass in milliseconds.
class CClock {
public:
    explicit CClock(double dFactor = 1.0);
    virtual ~CClock() = default;

    // False on time-out; WAIT_FOREVER (-1) waits without limit.
    virtual bool Wait(CAutoResetEvent& event, int nMilliseconds);
    virtual void Sleep(int nMilliseconds);

private:
    std::chrono::microseconds Scaled(int nMilliseconds) const;

    double m_dFactor;
};
