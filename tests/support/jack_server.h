#pragma once

#include <string>
#include <sys/types.h>

// A private JACK server on the dummy driver for one test process. Clients of
// this process find it through JACK_DEFAULT_SERVER, which the constructor
// sets; the destructor stops the server by its process id.
class CJackServer {
public:
    explicit CJackServer(int nPeriodFrames = 128);
    ~CJackServer();
    CJackServer(const CJackServer&) = delete;
    CJackServer& operator=(const CJackServer&) = delete;

    // False when the server did not answer in time; Error() says why.
    bool Running() const { return m_bRunning; }
    const std::string& Error() const { return m_strError; }
    const std::string& Name() const { return m_strName; }

private:
    std::string m_strName;
    std::string m_strError;
    pid_t m_pid = -1;
    bool m_bRunning = false;
};
