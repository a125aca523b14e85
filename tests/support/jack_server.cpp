#include "jack_server.h"

#include <jack/jack.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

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

} // namespace

// JACK keeps at most eight servers in a registry shared by the machine, and
// frees the entry of a server that died without cleaning up only when a new
// server takes the same name. The tests therefore use a few names again and
// again. Test processes running side by side claim a name with a lock file
// first: two that both found a name free would otherwise start a server each
// under it, and the second, whose server ended at once, would talk to the
// first one's until that one stopped. The kernel drops the lock of a process
// that dies.
constexpr int SERVER_NAMES = 4;
constexpr auto NAME_WAIT = std::chrono::minutes(5);

CJackServer::CJackServer(int nPeriodFrames) {
    const auto deadline = std::chrono::steady_clock::now() + NAME_WAIT;
    while (!m_bRunning && std::chrono::steady_clock::now() < deadline) {
        bool bOthersHoldOne = false;
        for (int n = 1; n <= SERVER_NAMES && !m_bRunning; ++n) {
            m_strName = "tesk-test-" + std::to_string(n);
            if (!ClaimName()) {
                bOthersHoldOne = true;
                continue;
            }
            Start(nPeriodFrames);
            if (!m_bRunning)
                ReleaseName();
        }
        if (!bOthersHoldOne)
            break;
        // Wait for another test process to end.
        if (!m_bRunning)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (m_bRunning)
        setenv("JACK_DEFAULT_SERVER", m_strName.c_str(), 1);
    else if (m_strError.empty())
        m_strError = "every test server name stayed in use by other tests";
}

bool CJackServer::ClaimName() {
    const std::string strPath = "/tmp/" + m_strName + ".lock";
    m_fdLock = open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fdLock < 0)
        return false;
    if (flock(m_fdLock, LOCK_EX | LOCK_NB) == 0)
        return true;
    ReleaseName();
    return false;
}

void CJackServer::ReleaseName() {
    if (m_fdLock >= 0)
        close(m_fdLock);
    m_fdLock = -1;
}

void CJackServer::Start(int nPeriodFrames) {
    if (ServerAnswers(m_strName)) {
        m_strError = "a server that no test started holds the name " + m_strName;
        return;
    }
    // Synchronous mode: a late client delays the cycle instead of losing
    // its MIDI events, which a loaded test machine would otherwise cause. The
    // server waits for it up to 10 s, not its default half second: two JACK
    // tests side by side on a busy machine overran that, and an update lost a
    // reply to it.
    m_pServer = std::make_unique<CChildProcess>(
        std::vector<std::string>{"jackd", "--no-realtime", "--sync", "-t", "10000", "-n", m_strName,
                                 "-d", "dummy", "-r", "48000", "-p", std::to_string(nPeriodFrames)},
        std::vector<std::string>{}, false);
    if (!m_pServer->Started()) {
        m_strError = "jackd cannot be started";
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int nExitCode = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ServerAnswers(m_strName)) {
            m_bRunning = true;
            return;
        }
        if (m_pServer->Ended(nExitCode)) {
            m_strError = "jackd ended at once with code " + std::to_string(nExitCode) +
                         " (is jackd2 installed? is every test server name in use?)";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_strError = "jackd did not answer within 10 s";
}

// The name is free again only once the server has stopped.
CJackServer::~CJackServer() {
    m_pServer.reset();
    ReleaseName();
}
