#pragma once

#include "builds/build_config.h"
#include "builds/placeholder_images.h"
#include "engine/update_engine.h"
#include "pedalsim/loopback.h"
#include "pedalsim/pedal_simulator.h"
#include "short_build.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Records what the engine shows; message boxes return at once.
class CFakeView : public IUpdateView {
public:
    void SetStepText(const std::string& strText) override;
    void SetStatusText(const std::string& strText) override;
    void SetProgressRange(int nLower, int nUpper) override;
    void SetProgressPos(int nPos) override;
    void EnableDeviceControls(bool bEnable) override;
    void EnableExecute(bool bEnable) override;
    int MidiInSelection() const override { return m_nInSelection; }
    int MidiOutSelection() const override { return m_nOutSelection; }
    // Run on the worker after each step text is recorded.
    std::function<void(const std::string&)> m_onStep;
    void ShowMessage(const std::string& strTitle, const std::string& strText) override;

    // Message texts, each checked to carry the title "Error".
    std::vector<std::string> Messages() const;

    int m_nInSelection = LOOPBACK_DEVICE;
    int m_nOutSelection = LOOPBACK_DEVICE;

    mutable std::mutex m_mutex;
    std::vector<std::string> m_steps;
    std::vector<std::string> m_statuses;
    // One entry per progress range: its upper end and the last position set.
    std::vector<std::pair<int, int>> m_progress;
    std::vector<std::pair<std::string, std::string>> m_messages;
    bool m_bDeviceControls = true;
    bool m_bExecute = true;
    int m_nEnables = 0;
};

// Records every wait and sleep of the worker ("wait 30000", "sleep 100").
// A wait times out only when no reply is due by its deadline, so a loaded
// machine slows the tests down but never adds a time-out.
class CTestClock : public CClock {
public:
    explicit CTestClock(double dFactor) : CClock(dFactor), m_dFactor(dFactor) {}
    bool Wait(CAutoResetEvent& event, int nMilliseconds) override;
    void Sleep(int nMilliseconds) override;
    std::vector<std::string> Calls() const;

    // Run on the worker before each sleep; set before the update starts.
    std::function<void(int)> m_onSleep;
    std::function<bool(std::chrono::steady_clock::time_point)> m_replyDueBy;

private:
    double m_dFactor;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

// The images of one build, generated once per test program.
const CPlaceholderImages& ImagesOf(const BuildConfig& config);

// An engine wired to a simulated pedal, with a test log file in place.
class CEngineRig {
public:
    // nModel 0: the id of the build's own model; pImages null: the build's
    // placeholder images.
    CEngineRig(const BuildConfig& build, double dFactor, uint8_t nModel = 0,
               const IImageSource* pImages = nullptr);
    CEngineRig(UpdaterBuild build, double dFactor, uint8_t nModel = 0,
               const IImageSource* pImages = nullptr)
        : CEngineRig(GetBuildConfig(build), dFactor, nModel, pImages) {}
    ~CEngineRig();

    // Starts the poll of replies and presses Execute.
    void Execute();
    // Waits until the worker has returned and stops the poll.
    void Finish();
    // Waits (up to 10 s) until the pedal has received a message of that kind.
    bool WaitUntilReceived(HostCommand command);
    std::vector<std::string> LogLines() const;
    // Received host messages of one kind.
    std::vector<CHostMessage> Received(HostCommand command) const;
    // The pedal's flash as the build's steps should leave an erased one.
    std::vector<uint8_t> ExpectedFlash(bool bSkipBootRegion = false) const;

    const BuildConfig& m_build;
    const IImageSource& m_images;
    CPedalSimulator m_sim;
    CLoopback m_loopback{m_sim};
    CFakeView m_view;
    CTestClock m_clock;
    std::string m_strLogDir;
    std::string m_strLogPath;
    CUpdateEngine m_engine;

private:
    bool m_bStarted = false;
};

uint8_t OwnModel(const BuildConfig& config);

// The host messages the pedal received, one letter each (I identity request,
// Y identity reply, A ack, B begin, R read, E erase, W write, X end update),
// runs of one letter written as "W*7", separated by blanks.
std::string Trace(const CEngineRig& rig);
