#include "jack_server.h"

#include <jack/jack.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

void Quiet(const char*) {}

bool ServerAnswers(const std::string& strName) {
    // A server that is still starting makes libjack complain on stderr.
    jack_set_error_function(&Quiet);
    jack_status_t status;
    jack_client_t* pClient =
        jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                         &status, strName.c_str());
    if (pClient == nullptr)
        return false;
    jack_client_close(pClient);
    return true;
}

bool Exited(pid_t pid) {
    int nStatus;
    return waitpid(pid, &nStatus, WNOHANG) == pid;
}

} // namespace

CJackServer::CJackServer(int nPeriodFrames) {
    static int nServers = 0;
    m_strName = "tesk-test-" + std::to_string(getpid()) + "-" + std::to_string(++nServers);
    setenv("JACK_DEFAULT_SERVER", m_strName.c_str(), 1);
    const std::string strPeriod = std::to_string(nPeriodFrames);
    std::vector<const char*> args = {"jackd", "-r",    "-n", m_strName.c_str(), "-d",   "dummy",
                                     "-r",    "48000", "-p", strPeriod.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int nResult = posix_spawnp(&m_pid, "jackd", &actions, nullptr,
                                     const_cast<char* const*>(args.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (nResult != 0) {
        m_pid = -1;
        m_strError = "jackd cannot be started (is jackd2 installed?)";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ServerAnswers(m_strName)) {
            m_bRunning = true;
            return;
        }
        if (Exited(m_pid)) {
            m_pid = -1;
            m_strError = "jackd ended at once";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_strError = "jackd did not answer within 10 s";
}

CJackServer::~CJackServer() {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Exited(m_pid)) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
