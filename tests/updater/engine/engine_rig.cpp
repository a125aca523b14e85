/*
 * Implements the engine test rig. A fake view and a test clock each record, under their own mutex,
 * what the engine's worker shows and how it waits. CEngineRig wires an update engine to a
 * simulated pedal through a loopback, with a log file in a fresh temporary folder. Tests call
 * Execute, may act while the worker waits, then call Finish. Afterwards they read the view, the
 * clock calls, the log lines and a letter trace of what the pedal received.
 */
#include "engine_rig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

// The step is recorded under the lock, but the hook runs after the lock is released, so a hook
// that calls back into the engine or the view cannot deadlock on m_mutex.
void CFakeView::SetStepText(const std::string& strText) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_steps.push_back(strText);
    }
    if (m_onStep)
        m_onStep(strText);
}

void CFakeView::SetStatusText(const std::string& strText) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_statuses.push_back(strText);
}

// Each range opens a new progress entry at position 0; a lower bound other than 0 fails the test.
void CFakeView::SetProgressRange(int nLower, int nUpper) {
    std::lock_guard<std::mutex> lock(m_mutex);
    EXPECT_EQ(nLower, 0);
    m_progress.emplace_back(nUpper, 0);
}

// ASSERT_FALSE returns from this function only, so a position set before any range fails the test
// and is then ignored.
void CFakeView::SetProgressPos(int nPos) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ASSERT_FALSE(m_progress.empty());
    m_progress.back().second = nPos;
}

// Enabling the device controls also sets Execute; m_nEnables counts only enables, so tests see how
// many times the controls were given back.
void CFakeView::EnableDeviceControls(bool bEnable) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bDeviceControls = bEnable;
    m_bExecute = bEnable;
    m_nEnables += bEnable;
}

void CFakeView::EnableExecute(bool bEnable) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bExecute = bEnable;
}

void CFakeView::ShowMessage(const std::string& strTitle, const std::string& strText) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.emplace_back(strTitle, strText);
}

// Copied out under the lock, so the caller gets a snapshot while the worker may still add
// messages.
std::vector<std::string> CFakeView::Messages() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> texts;
    for (const auto& message : m_messages) {
        EXPECT_EQ(message.first, "Error");
        texts.push_back(message.second);
    }
    return texts;
}

bool CTestClock::Wait(CAutoResetEvent& event, int nMilliseconds) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back("wait " + std::to_string(nMilliseconds));
    }
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::microseconds(static_cast<int64_t>(nMilliseconds * 1000.0 * m_dFactor));
    if (CClock::Wait(event, nMilliseconds))
        return true;
    while (m_replyDueBy && m_replyDueBy(deadline)) {
        if (event.WaitFor(std::chrono::milliseconds(1)))
            return true;
    }
    return event.WaitFor(std::chrono::microseconds(0));
}

// The hook runs before the base sleep, so a test can abort the engine just as the worker goes to
// sleep.
void CTestClock::Sleep(int nMilliseconds) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_calls.push_back("sleep " + std::to_string(nMilliseconds));
    }
    if (m_onSleep)
        m_onSleep(nMilliseconds);
    CClock::Sleep(nMilliseconds);
}

std::vector<std::string> CTestClock::Calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

// Images are built once per build and kept for the whole test program; map entries never move, so
// the returned reference stays valid.
const CPlaceholderImages& ImagesOf(const BuildConfig& config) {
    static std::map<UpdaterBuild, std::unique_ptr<CPlaceholderImages>> cache;
    std::unique_ptr<CPlaceholderImages>& pImages = cache[config.build];
    if (!pImages)
        pImages = std::make_unique<CPlaceholderImages>(config);
    return *pImages;
}

// The simulated pedal answers with this id when a rig is given no model: the second accepted id
// for PX builds, the first for the others.
uint8_t OwnModel(const BuildConfig& config) {
    return config.family == BuildFamily::Px ? config.acceptedIds[1] : config.acceptedIds[0];
}

namespace {

// mkdtemp replaces the XXXXXX in the array in place; on failure an empty string comes back.
std::string MakeLogDir() {
    char dir[] = "/tmp/enginelogXXXXXX";
    return mkdtemp(dir) ? dir : "";
}

} // namespace

// Members are built in declaration order, so the images, the simulator, the loopback, the view,
// the clock and the log path all exist before the engine that takes them.
CEngineRig::CEngineRig(const BuildConfig& build, double dFactor, uint8_t nModel,
                       const IImageSource* pImages)
    : m_build(build), m_images(pImages ? *pImages : ImagesOf(m_build)),
      m_sim(nModel ? nModel : OwnModel(m_build)), m_clock(dFactor), m_strLogDir(MakeLogDir()),
      m_strLogPath(m_strLogDir + "/TEST_LOG.txt"),
      m_engine(m_build, m_view, m_loopback.MidiIn(), m_loopback.MidiOut(), m_images, m_clock,
               CTestLog(m_strLogPath)) {
    // Creates the empty log file; NothingIsLoggedWithoutTheFile shows the engine writes no log
    // unless this file exists.
    std::ofstream{m_strLogPath};
    // Lets the clock ask the loopback whether a reply is still due by a wait's deadline, so a late
    // reply on a loaded machine does not become a time-out.
    m_clock.m_replyDueBy = [this](std::chrono::steady_clock::time_point deadline) {
        return m_loopback.HasReplyDueBy(deadline);
    };
}

// The loopback stops first so no poll dispatches into the engine while OnDestroy ends any worker
// left running; the file goes before the folder, since rmdir removes only an empty folder.
CEngineRig::~CEngineRig() {
    m_loopback.Stop();
    m_engine.OnDestroy();
    std::remove(m_strLogPath.c_str());
    rmdir(m_strLogDir.c_str());
}

// The poll starts only once, so a second Execute on the same rig, a press during an update,
// presses the button again without a second poll.
void CEngineRig::Execute() {
    if (!m_bStarted)
        m_loopback.Start([this] { m_engine.PollReplies(); });
    m_bStarted = true;
    m_engine.OnBnClickedOk();
}

// Joining before stopping the poll lets replies keep arriving until the worker returns.
void CEngineRig::Finish() {
    m_engine.JoinWorker();
    m_loopback.Stop();
}

// Checks every 200 µs and returns false after 10 s without such a message.
bool CEngineRig::WaitUntilReceived(HostCommand command) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_loopback.CountReceived(command) == 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// Each line must start with "20", have five blanks at columns 19 to 23 and end with a carriage
// return; the text kept runs from column 24 to just before the \r, so a 30-character line yields 5
// characters.
std::vector<std::string> CEngineRig::LogLines() const {
    std::ifstream in(m_strLogPath, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_EQ(line.substr(0, 2), "20");
        EXPECT_EQ(line.substr(19, 5), "     ");
        EXPECT_EQ(line.back(), '\r');
        lines.push_back(line.substr(24, line.size() - 25));
    }
    return lines;
}

std::vector<CHostMessage> CEngineRig::Received(HostCommand command) const {
    std::vector<CHostMessage> messages;
    for (const CHostMessage& message : m_sim.Received()) {
        if (message.command == command)
            messages.push_back(message);
    }
    return messages;
}

// Starts from SIM_FLASH_SIZE bytes of 0xFF and replays the build's steps in order: erase steps
// refill their range with 0xFF, the others copy their image, a step size of 0 meaning the whole
// image; bSkipBootRegion leaves out every step at address 0.
std::vector<uint8_t> CEngineRig::ExpectedFlash(bool bSkipBootRegion) const {
    std::vector<uint8_t> flash(SIM_FLASH_SIZE, 0xFF);
    for (int i = 0; i < m_build.nSteps; ++i) {
        const UpdateStep& step = m_build.pSteps[i];
        if (bSkipBootRegion && step.nAddress == 0)
            continue;
        if (step.nKind == STEP_ERASE) {
            std::fill_n(flash.begin() + step.nAddress, step.nSize, 0xFF);
        } else {
            CImageData image;
            EXPECT_TRUE(m_images.FindImage("BIN", step.nResourceId, image));
            size_t nSize = step.nSize ? step.nSize : image.nSize;
            std::copy(image.pData, image.pData + nSize, flash.begin() + step.nAddress);
        }
    }
    return flash;
}

// Run-length encodes the received commands, so Write, Write, Write, EndUpdate becomes "W*3 X";
// map::at throws for a command missing from the table.
std::string Trace(const CEngineRig& rig) {
    static const std::map<HostCommand, char> letters = {{HostCommand::IdentityRequest, 'I'},
                                                        {HostCommand::IdentityReply, 'Y'},
                                                        {HostCommand::Ack, 'A'},
                                                        {HostCommand::BeginUpdate, 'B'},
                                                        {HostCommand::Read, 'R'},
                                                        {HostCommand::Erase, 'E'},
                                                        {HostCommand::Write, 'W'},
                                                        {HostCommand::EndUpdate, 'X'},
                                                        {HostCommand::Unknown, '?'}};
    std::string trace;
    const std::vector<CHostMessage>& received = rig.m_sim.Received();
    for (size_t i = 0; i < received.size();) {
        size_t nRun = 1;
        while (i + nRun < received.size() && received[i + nRun].command == received[i].command)
            ++nRun;
        if (!trace.empty())
            trace += ' ';
        trace += letters.at(received[i].command);
        if (nRun > 1)
            trace += "*" + std::to_string(nRun);
        i += nRun;
    }
    return trace;
}
