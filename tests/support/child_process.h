#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// A program a test starts. It dies with the test process, however that ends,
// and is stopped by its process id when this object goes.
class CChildProcess {
public:
    // Starts args[0] (looked up in PATH) with the environment of this process
    // plus extraEnv ("NAME=value"). Its standard output can be read line by
    // line when bCaptureOutput is set; otherwise it goes, with standard error,
    // to /dev/null.
    CChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                  bool bCaptureOutput);
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    // The next line of output; false at the end of the output or when none
    // came within the time.
    bool ReadLine(std::string& strLine, std::chrono::milliseconds timeout);
    // True when the program has ended; its exit code then goes to nExitCode.
    bool Ended(int& nExitCode);
    // SIGTERM, then SIGKILL when it has not ended within a few seconds.
    void Stop();

private:
    pid_t m_pid = -1;
    int m_fdOutput = -1;
    std::string m_strBuffer;
    bool m_bReaped = false;
    int m_nExitCode = -1;
};
