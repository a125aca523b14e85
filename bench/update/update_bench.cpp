// A complete update of every build against a simulated pedal that takes the
// time of a real link and flash ("slow" and "fast" presets), in this process
// through the loopback, once over JACK with the simulator program, and PX-30
// and Q2 through the modelled kernel path of a USB-MIDI card (raw MIDI
// device drained at 75,000 B/s in real time). Prints the wall time from
// Execute to the end, the time the pedal's model accounts for (link, flash,
// latency) and their ratio: what the updater adds. Then, over JACK with a
// pedal that answers at once, where the pacing of the updater is all there
// is: the dialog's engine against the tesk-update program on the packed
// build, start to exit. Last, what the Q builds' verify pass adds in process,
// beside the time the link takes to carry its reads.
//
//   bench_update [--builds PX-30,Q2] [--presets slow,fast] [--no-jack] [--no-kernel]
//                [--no-verify]
//
// TESK_PERIODIC_POLL=1 measures the build's periodic poll alone.
#include "builds/build_config.h"
#include "builds/placeholder_images.h"
#include "child_process.h"
#include "engine/update_engine.h"
#include "jack_server.h"
#include "kernelmodel/model_ports.h"
#include "midi/dxm_timer.h"
#include "midi/midi_in.h"
#include "midi/midi_out.h"
#include "midi/poll_pacing.h"
#include "midi/raw_sysex_reader.h"
#include "pedalsim/loopback.h"
#include "pedalsim/pedal_simulator.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Selects the given devices and keeps the last status, when the last block's
// status was shown, and any message.
class CBenchView : public IUpdateView {
public:
    CBenchView(int nIn, int nOut) : m_nIn(nIn), m_nOut(nOut) {}
    void SetStepText(const std::string&) override {}
    void SetStatusText(const std::string& strText) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strStatus = strText;
        if (strText != "Reading back Flash memory." && strText != "Version update completed.")
            m_lastStepStatus = Clock::now();
    }
    void SetProgressRange(int, int) override {}
    void SetProgressPos(int) override {}
    void EnableDeviceControls(bool) override {}
    void EnableExecute(bool) override {}
    int MidiInSelection() const override { return m_nIn; }
    int MidiOutSelection() const override { return m_nOut; }
    void ShowMessage(const std::string&, const std::string& strText) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_strMessage = strText;
    }
    // "completed" or what went wrong.
    std::string Result() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_strMessage.empty())
            return m_strMessage;
        return m_strStatus == "Version update completed." ? "completed" : "not completed";
    }
    Clock::time_point LastStepStatus() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastStepStatus;
    }

private:
    const int m_nIn;
    const int m_nOut;
    std::mutex m_mutex;
    std::string m_strStatus;
    std::string m_strMessage;
    Clock::time_point m_lastStepStatus;
};

struct CRun {
    double dWall = 0;
    // tesk-update only: start to exit, device opening and identification included.
    double dWholeRun = 0;
    double dAccounted = 0;
    // In process: from the last block's status to the end, where the flash is
    // proven and the update ended.
    double dProving = 0;
    std::string strResult;
};

uint8_t OwnModel(const BuildConfig& build) {
    return build.family == BuildFamily::Px ? build.acceptedIds[1] : build.acceptedIds[0];
}

void PollEngine(void* pEngine) {
    static_cast<CUpdateEngine*>(pEngine)->PollReplies();
}

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Execute, then wait for the worker: what the user watches.
double TimeUpdate(CUpdateEngine& engine) {
    const auto start = Clock::now();
    engine.OnBnClickedOk();
    engine.JoinWorker();
    return Seconds(Clock::now() - start);
}

// The update over the loopback, whose arrivals wake the poll as an input port's
// do. `end` is when the worker finished, before the timer and loopback stop.
double TimeLoopbackUpdate(CUpdateEngine& engine, CLoopback& loopback, const BuildConfig& build,
                          Clock::time_point& end) {
    CDxMTimer timer;
    timer.Start(static_cast<unsigned int>(build.nPollPeriodMs), &PollEngine, &engine);
    const bool bOnArrival = PollOnArrival();
    loopback.Start([&timer, bOnArrival] {
        if (bOnArrival)
            timer.Kick();
    });
    const double dWall = TimeUpdate(engine);
    end = Clock::now();
    timer.Stop();
    loopback.Stop();
    return dWall;
}

CRun RunInProcess(const BuildConfig& build, const CSimTiming& timing, bool bVerify = false) {
    const CPlaceholderImages images(build);
    CPedalSimulator pedal(OwnModel(build));
    pedal.SetTiming(timing);
    CLoopback loopback(pedal);
    CBenchView view(LOOPBACK_DEVICE, LOOPBACK_DEVICE);
    CClock clock;
    CUpdateEngine engine(build, view, loopback.MidiIn(), loopback.MidiOut(), images, clock);
    engine.SetVerify(bVerify);
    Clock::time_point end;
    CRun run;
    run.dWall = TimeLoopbackUpdate(engine, loopback, build, end);
    run.dProving = Seconds(end - view.LastStepStatus());
    run.dAccounted = Seconds(pedal.AccountedTime());
    run.strResult = view.Result();
    return run;
}

// The engine writes through the modelled card's raw MIDI device, which
// carries the host's messages at the link's rate; the pedal's answers come
// back through the loopback, after the flash's time.
CRun RunOverKernelModel(const BuildConfig& build, const CSimTiming& timing) {
    CSimTiming flashOnly = timing;
    flashOnly.dLinkBytesPerSecond = 0;
    CPedalSimulator pedal(OwnModel(build));
    pedal.SetTiming(flashOnly);
    CLoopback loopback(pedal);
    CRawSysExReader pedalInput;
    CKernelModelConfig config;
    config.nDrainRate = static_cast<int64_t>(timing.dLinkBytesPerSecond);
    config.bRealTime = true;
    CKernelModel kernel(config, [&](const uint8_t* pData, size_t nLength) {
        pedalInput.Feed(pData, nLength, [&](std::vector<uint8_t>&& message) {
            loopback.MidiOut().SendLong(message.data(), message.size());
        });
    });
    CModelMidiOut midiOut(kernel, DEFAULT_PACE_RATE);
    loopback.MidiOut().Open(LOOPBACK_DEVICE);
    const CPlaceholderImages images(build);
    CBenchView view(MODEL_CARD_DEVICE, LOOPBACK_DEVICE);
    CClock clock;
    CUpdateEngine engine(build, view, loopback.MidiIn(), midiOut, images, clock);
    Clock::time_point end;
    CRun run;
    run.dWall = TimeLoopbackUpdate(engine, loopback, build, end);
    run.dAccounted = Seconds(pedal.AccountedTime()) +
                     static_cast<double>(kernel.DrainedBytes()) / timing.dLinkBytesPerSecond;
    run.strResult = view.Result();
    return run;
}

int FindDevice(int nCount, const std::function<std::string(int)>& name, const char* pszName) {
    for (int i = 0; i < nCount; ++i)
        if (name(i) == pszName)
            return i;
    return -1;
}

// The simulator program on a private JACK server; an empty preset answers at once.
class CJackPedal {
public:
    CJackPedal(const BuildConfig& build, const std::string& strPreset) : m_server(128) {
        if (!m_server.Running()) {
            m_strError = "no JACK server: " + m_server.Error();
            return;
        }
        setenv("TESK_MIDI_API", "jack", 1);
        std::vector<std::string> args = {TESK_PEDALSIM, "--model", build.pszName};
        if (!strPreset.empty())
            args.insert(args.end(), {"--timing", strPreset});
        m_pPedals.reset(new CChildProcess(args, {ServerEnv()}, true));
        std::string strLine;
        while (m_pPedals->ReadLine(strLine, std::chrono::seconds(10)) && strLine != "ready") {
        }
        if (strLine != "ready")
            m_strError = "the simulator program did not start";
    }
    const std::string& Error() const { return m_strError; }
    std::string ServerEnv() const { return "JACK_DEFAULT_SERVER=" + m_server.Name(); }
    // The time the pedal's model accounted for in its last update.
    double Accounted() {
        const std::string strPrefix = "pedal 1: accounted ";
        std::string strLine;
        while (m_pPedals->ReadLine(strLine, std::chrono::seconds(10)))
            if (strLine.compare(0, strPrefix.size(), strPrefix) == 0)
                return std::atof(strLine.c_str() + strPrefix.size());
        return 0;
    }

private:
    CJackServer m_server;
    std::unique_ptr<CChildProcess> m_pPedals;
    std::string m_strError;
};

// The dialog's engine on real ports, with the dialog's poll timer.
CRun RunOverJack(const BuildConfig& build, const std::string& strPreset) {
    CRun run;
    CJackPedal pedal(build, strPreset);
    if (!pedal.Error().empty()) {
        run.strResult = pedal.Error();
        return run;
    }
    CMidiIn midiIn;
    CMidiOut midiOut;
    const int nIn = FindDevice(
        midiIn.DeviceCount(), [&](int i) { return midiIn.DeviceName(i); }, build.pszDeviceName);
    const int nOut = FindDevice(
        midiOut.DeviceCount(), [&](int i) { return midiOut.DeviceName(i); }, build.pszDeviceName);
    const CPlaceholderImages images(build);
    CBenchView view(nIn, nOut);
    CClock clock;
    CUpdateEngine engine(build, view, midiIn, midiOut, images, clock);
    CDxMTimer timer;
    timer.Start(static_cast<unsigned int>(build.nPollPeriodMs), &PollEngine, &engine);
    if (PollOnArrival())
        midiIn.SetOnMessage([&timer] { timer.Kick(); });
    run.dWall = TimeUpdate(engine);
    midiIn.SetOnMessage(nullptr);
    timer.Stop();
    run.strResult = view.Result();
    run.dAccounted = pedal.Accounted();
    return run;
}

// tesk-update as a user starts it on the build's installed program: the update
// timed from its first step line to the exit, as the engine's from Execute,
// and the whole run from start to exit.
CRun RunTeskUpdate(const BuildConfig& build, const std::string& strPreset) {
    CRun run;
    CJackPedal pedal(build, strPreset);
    if (!pedal.Error().empty()) {
        run.strResult = pedal.Error();
        return run;
    }
    std::string strSuffix;
    for (const char* p = build.pszName; *p; ++p)
        if (*p != '-')
            strSuffix += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    const std::string strProgram = std::string(TESK_BIN_DIR) + "/tesk-updater-" + strSuffix;
    const auto start = Clock::now();
    CChildProcess update({TESK_UPDATE, strProgram, "--yes"},
                         {pedal.ServerEnv(), "TESK_MIDI_API=jack"}, true);
    // Its output is a pipe: the lines before the first step ("1/6 ...") come
    // with it, when the update begins.
    auto updateStart = start;
    bool bStarted = false;
    std::string strLine;
    while (update.ReadLine(strLine, std::chrono::seconds(120))) {
        if (!bStarted && !strLine.empty() && std::isdigit(static_cast<unsigned char>(strLine[0])) &&
            strLine.find('/') != std::string::npos) {
            updateStart = Clock::now();
            bStarted = true;
        }
    }
    int nExit = -1;
    while (!update.Ended(nExit))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto end = Clock::now();
    run.dWall = Seconds(end - updateStart);
    run.dWholeRun = Seconds(end - start);
    run.strResult = nExit == 0 ? "completed" : "exit status " + std::to_string(nExit);
    run.dAccounted = pedal.Accounted();
    return run;
}

std::vector<std::string> Split(const std::string& strList) {
    std::vector<std::string> items;
    std::stringstream stream(strList);
    std::string strItem;
    while (std::getline(stream, strItem, ','))
        items.push_back(strItem);
    return items;
}

void PrintRow(const char* pszWhere, const char* pszBuild, const std::string& strPreset,
              const CRun& run) {
    const double dRatio = run.dAccounted > 0 ? run.dWall / run.dAccounted : 0;
    std::printf("| %s | %s | %s | %.2f | %.2f | %.3f | %s |\n", pszWhere, pszBuild,
                strPreset.c_str(), run.dWall, run.dAccounted, dRatio, run.strResult.c_str());
    std::fflush(stdout);
}

// An in-process update of a Q build, without and with verify.
struct CVerifyRow {
    std::string strBuild;
    std::string strPreset;
    CRun plain;
    CRun verified;
};

// What verify adds is timed after the last block, where the two runs differ,
// so that the writing's jitter stays out. The pedal accounts for nothing else
// in the second run: its accounted time grows by the link's time for the read
// requests and their replies.
void PrintVerifyTable(const std::vector<CVerifyRow>& rows) {
    if (rows.empty())
        return;
    std::printf("\nVerify, in process:\n\n");
    std::printf("| build | preset | wall s | with verify s | verify adds s | read-back link s | "
                "ratio | result |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const CVerifyRow& row : rows) {
        const double dAdded = row.verified.dProving - row.plain.dProving;
        const double dLink = row.verified.dAccounted - row.plain.dAccounted;
        std::printf("| %s | %s | %.2f | %.2f | %.2f | %.2f | %.3f | %s, %s |\n",
                    row.strBuild.c_str(), row.strPreset.c_str(), row.plain.dWall,
                    row.verified.dWall, dAdded, dLink, dLink > 0 ? dAdded / dLink : 0,
                    row.plain.strResult.c_str(), row.verified.strResult.c_str());
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> builds;
    for (int i = 0; i < UPDATER_BUILD_COUNT; ++i)
        builds.push_back(GetBuildConfig(static_cast<UpdaterBuild>(i)).pszName);
    std::vector<std::string> presets = {"slow", "fast"};
    bool bJack = true;
    bool bKernel = true;
    bool bVerify = true;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--builds" && i + 1 < argc)
            builds = Split(argv[++i]);
        else if (strArg == "--presets" && i + 1 < argc)
            presets = Split(argv[++i]);
        else if (strArg == "--no-jack")
            bJack = false;
        else if (strArg == "--no-kernel")
            bKernel = false;
        else if (strArg == "--no-verify")
            bVerify = false;
        else {
            std::fprintf(stderr, "usage: bench_update [--builds PX-30,Q2] [--presets slow,fast] "
                                 "[--no-jack] [--no-kernel] [--no-verify]\n");
            return 2;
        }
    }
    std::printf("poll: %s\n\n", PollOnArrival() ? "on arrival and periodic" : "periodic only");
    std::printf("| where | build | preset | wall s | pedal s | ratio | result |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    std::vector<CVerifyRow> verifyRows;
    for (const std::string& strPreset : presets) {
        CSimTiming timing;
        if (!SimTimingPreset(strPreset, timing)) {
            std::fprintf(stderr, "bench_update: no preset %s\n", strPreset.c_str());
            return 2;
        }
        for (const std::string& strBuild : builds) {
            const BuildConfig* pBuild = FindBuildConfig(strBuild);
            if (!pBuild) {
                std::fprintf(stderr, "bench_update: no build %s\n", strBuild.c_str());
                return 2;
            }
            const CRun plain = RunInProcess(*pBuild, timing);
            PrintRow("in process", pBuild->pszName, strPreset, plain);
            if (bVerify && pBuild->bBootRegionCheck)
                verifyRows.push_back(
                    {pBuild->pszName, strPreset, plain, RunInProcess(*pBuild, timing, true)});
        }
    }
    CSimTiming slow;
    SimTimingPreset("slow", slow);
    if (bKernel)
        for (UpdaterBuild build : {UpdaterBuild::Px30, UpdaterBuild::Q2})
            PrintRow("kernel model, raw MIDI", GetBuildConfig(build).pszName, "slow",
                     RunOverKernelModel(GetBuildConfig(build), slow));
    if (bJack)
        PrintRow("JACK", "PX-30", "fast", RunOverJack(GetBuildConfig(UpdaterBuild::Px30), "fast"));
    PrintVerifyTable(verifyRows);
    if (!bJack)
        return 0;
    std::printf("\nA pedal that answers at once, over JACK:\n\n");
    std::printf("| build | dialog's engine s | tesk-update s | tesk-update / engine | "
                "tesk-update whole run s | result |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const std::string& strBuild : builds) {
        const BuildConfig& build = *FindBuildConfig(strBuild);
        const CRun engine = RunOverJack(build, "");
        const CRun program = RunTeskUpdate(build, "");
        std::printf("| %s | %.2f | %.2f | %.3f | %.2f | %s, %s |\n", build.pszName, engine.dWall,
                    program.dWall, engine.dWall > 0 ? program.dWall / engine.dWall : 0,
                    program.dWholeRun, engine.strResult.c_str(), program.strResult.c_str());
        std::fflush(stdout);
    }
    return 0;
}
