// Whole updates through the modelled kernel path of a USB-MIDI card: the
// engine's output through the card's raw MIDI device, or the paced sequencer
// while another program holds it; its input through the raw device; the
// pedal simulator on the card's side.
#include "builds/build_config.h"
#include "builds/placeholder_images.h"
#include "e2e_support.h"
#include "engine/update_engine.h"
#include "kernelmodel/kernel_model.h"
#include "kernelmodel/model_ports.h"
#include "midi/dxm_timer.h"
#include "midi/raw_sysex_reader.h"
#include "pedalsim/pedal_simulator.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <mutex>
#include <string>

namespace {

// Keeps the last status and any message box.
class CResultView : public IUpdateView {
public:
    void SetStepText(const std::string&) override {}
    void SetStatusText(const std::string& strText) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strStatus = strText;
    }
    void SetProgressRange(int, int) override {}
    void SetProgressPos(int) override {}
    void EnableDeviceControls(bool) override {}
    void EnableExecute(bool) override {}
    int MidiInSelection() const override { return MODEL_CARD_DEVICE; }
    int MidiOutSelection() const override { return MODEL_CARD_DEVICE; }
    void ShowMessage(const std::string&, const std::string& strText) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strMessage = strText;
    }
    std::string Result() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_strMessage.empty() ? m_strStatus : m_strMessage;
    }

private:
    std::mutex m_mutex;
    std::string m_strStatus;
    std::string m_strMessage;
};

uint8_t OwnModel(const BuildConfig& build) {
    return build.family == BuildFamily::Px ? build.acceptedIds[1] : build.acceptedIds[0];
}

enum class Path { Raw, SequencerFallback, WholeEvent };

struct Case {
    UpdaterBuild build;
    Path path;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    const char* const paths[] = {"raw", "sequencer_fallback", "whole_event"};
    return std::string(info.param.build == UpdaterBuild::Q2 ? "Q2_" : "PX30_") +
           paths[static_cast<int>(info.param.path)];
}

// Each message as one sequencer event, as the sequencer APIs send it; the
// send returns at once, and the kernel's buffer drains meanwhile.
class CWholeEventOut : public IMidiOut {
public:
    CWholeEventOut(CKernelModel& kernel, int64_t nRate) : m_pApi(kernel.Api()), m_nRate(nRate) {
        m_nClient = kernel.Port().nClient;
        m_nPort = kernel.Port().nPort;
    }
    bool Open(int) override { return m_pApi->SeqOpenOutput(m_nClient, m_nPort) >= 0; }
    bool Close() override {
        m_pApi->SeqCloseOutput();
        return true;
    }
    bool SendLong(const uint8_t* pData, size_t nLength) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        const bool bSent = m_pApi->SeqSendSysEx(pData, nLength) >= 0;
        m_pApi->Sleep(
            std::chrono::microseconds(static_cast<int64_t>(nLength) * 1000000 / m_nRate + 1));
        return bSent;
    }

private:
    std::mutex m_mutex;
    const std::unique_ptr<IAlsaApi> m_pApi;
    const int64_t m_nRate;
    int m_nClient = -1;
    int m_nPort = -1;
};

class KernelPathUpdate : public testing::TestWithParam<Case> {};

// A Q write (some 4,700 bytes) never fits the kernel's 4,096-byte buffer as
// one event; a PX write (some 2,360) does while the buffer is empty.
TEST_P(KernelPathUpdate, FlashEqualsTheImages) {
    const BuildConfig& build = GetBuildConfig(GetParam().build);
    const Path path = GetParam().path;
    CPedalSimulator pedal(OwnModel(build));
    CRawSysExReader pedalInput;
    CKernelModelConfig config;
    config.nDrainRate = 825000;
    config.nRawOpenResult = path == Path::SequencerFallback ? -EBUSY : 0;
    // The pedal answers each message once its last byte has left the buffer.
    CKernelModel* pKernel = nullptr;
    CKernelModel kernel(config, [&](const uint8_t* pData, size_t nLength) {
        pedalInput.Feed(pData, nLength, [&](std::vector<uint8_t>&& message) {
            for (const CSimReply& reply : pedal.Receive(message))
                pKernel->DeviceSend(reply.bytes);
        });
    });
    pKernel = &kernel;

    const CPlaceholderImages images(build);
    CResultView view;
    // The failing control waits out its time-outs a hundred times faster.
    const bool bFails = path == Path::WholeEvent && GetParam().build == UpdaterBuild::Q2;
    CClock clock(bFails ? 0.01 : 1.0);
    CDxMTimer timer;
    CModelMidiOut cardOut(kernel, DEFAULT_PACE_RATE);
    CWholeEventOut wholeEventOut(kernel, config.nDrainRate);
    IMidiOut& midiOut = path == Path::WholeEvent ? static_cast<IMidiOut&>(wholeEventOut) : cardOut;
    CModelMidiIn midiIn(kernel, [&timer] { timer.Kick(); });
    {
        CUpdateEngine engine(build, view, midiIn, midiOut, images, clock);
        timer.Start(
            static_cast<unsigned int>(build.nPollPeriodMs),
            [](void* pEngine) { static_cast<CUpdateEngine*>(pEngine)->PollReplies(); }, &engine);
        engine.OnBnClickedOk();
        engine.JoinWorker();
        timer.Stop();
        engine.OnDestroy();
    }
    if (bFails) {
        EXPECT_NE(view.Result(), "Version update completed.");
        EXPECT_GT(kernel.Overruns(), 0u);
        return;
    }
    EXPECT_EQ(view.Result(), "Version update completed.");
    if (path != Path::WholeEvent) {
        EXPECT_EQ(
            cardOut.PathText().rfind(path == Path::Raw ? "ALSA raw MIDI" : "ALSA sequencer", 0), 0u)
            << cardOut.PathText();
    }
    EXPECT_EQ(kernel.Overruns(), 0u);
    EXPECT_EQ(pedalInput.Dropped(), 0u);
    EXPECT_TRUE(pedal.Flash() == ExpectedFlash(build, images));
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (UpdaterBuild build : {UpdaterBuild::Px30, UpdaterBuild::Q2})
        for (Path path : {Path::Raw, Path::SequencerFallback, Path::WholeEvent})
            cases.push_back({build, path});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Builds, KernelPathUpdate, testing::ValuesIn(Cases()), CaseName);

} // namespace
