/*
 * Runs a program as a child process on Linux and lets a test read its output and stop it. The
 * constructor forks and execs with the given arguments and extra environment entries. It sends
 * stdout into a pipe when asked and stderr to /dev/null. ReadLine gathers pipe data into a buffer
 * and hands it out line by line, and Ended checks for exit without blocking and keeps the result.
 * Stop, also called by the destructor, sends SIGTERM and escalates to SIGKILL after five seconds.
 */
#include "child_process.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

CChildProcess::CChildProcess(const std::vector<std::string>& args,
                             const std::vector<std::string>& extraEnv, bool bCaptureOutput) {
    int pipeFds[2] = {-1, -1};
    // O_CLOEXEC keeps both pipe ends out of the executed program. The dup2 copy onto stdout does
    // not carry the flag, so only that copy survives the exec.
    if (bCaptureOutput && pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    // Everything the child needs is prepared before fork: after it only
    // async-signal-safe calls are allowed.
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // SIGTERM lets a JACK server take itself out of the shared registry.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may have died before prctl took effect; a changed parent id shows this, and
        // the child quits.
        if (getppid() != parent)
            _exit(127);
        const int fdNull = open("/dev/null", O_WRONLY);
        dup2(bCaptureOutput ? pipeFds[1] : fdNull, STDOUT_FILENO);
        dup2(fdNull, STDERR_FILENO);
        for (const std::string& entry : extraEnv)
            putenv(const_cast<char*>(entry.c_str()));
        execvp(argv[0], argv.data());
        // This is reached only when execvp fails, and 127 is the exit code the test then sees.
        _exit(127);
    }
    if (bCaptureOutput) {
        // The parent closes its write end so that reads see end of file once the child exits.
        close(pipeFds[1]);
        m_fdOutput = pipeFds[0];
        if (m_pid < 0)
            close(m_fdOutput), m_fdOutput = -1;
    }
}

CChildProcess::~CChildProcess() {
    Stop();
    if (m_fdOutput >= 0)
        close(m_fdOutput);
}

bool CChildProcess::ReadLine(std::string& strLine, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const size_t nEnd = m_strBuffer.find('\n');
        if (nEnd != std::string::npos) {
            // The line is returned without its newline, and a partial line stays buffered for the
            // next call.
            strLine = m_strBuffer.substr(0, nEnd);
            m_strBuffer.erase(0, nEnd + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (m_fdOutput < 0 || left.count() <= 0)
            return false;
        pollfd fd = {m_fdOutput, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t nRead = read(m_fdOutput, buffer, sizeof buffer);
        if (nRead <= 0)
            return false;
        m_strBuffer.append(buffer, static_cast<size_t>(nRead));
    }
}

bool CChildProcess::Ended(int& nExitCode) {
    if (!m_bReaped && m_pid > 0) {
        int nStatus = 0;
        // With WNOHANG, waitpid returns 0 while the child still runs, so this call does not block.
        if (waitpid(m_pid, &nStatus, WNOHANG) != m_pid)
            return false;
        m_bReaped = true;
        // A child ended by a signal reports 128 plus the signal number, e.g. 143 for SIGTERM.
        m_nExitCode = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : 128 + WTERMSIG(nStatus);
    }
    nExitCode = m_nExitCode;
    return m_bReaped;
}

void CChildProcess::Stop() {
    int nExitCode;
    if (m_pid <= 0 || Ended(nExitCode))
        return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Ended(nExitCode)) {
        // After five seconds of polling every 5 ms, the child is killed and reaped with a blocking
        // wait.
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            m_bReaped = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
