#pragma once

#include "child_process.h"

#include <memory>
#include <string>

// A private JACK server on the dummy driver for one test process. Clients of
// this process find it through JACK_DEFAULT_SERVER, which the constructor
// sets; the server stops with this object or with the test process.
class CJackServer {
public:
    explicit CJackServer(int nPeriodFrames = 1024);
    ~CJackServer();
    CJackServer(const CJackServer&) = delete;
    CJackServer& operator=(const CJackServer&) = delete;

    // False when the server did not answer in time; Error() says why.
    bool Running() const { return m_bRunning; }
    const std::string& Error() const { return m_strError; }
    const std::string& Name() const { return m_strName; }

private:
    void Start(int nPeriodFrames);
    bool ClaimName();
    void ReleaseName();

    std::string m_strName;
    std::string m_strError;
    std::unique_ptr<CChildProcess> m_pServer;
    bool m_bRunning = false;
    int m_fdLock = -1;
};
