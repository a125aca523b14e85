// tesk-pedalsim: simulated pedals on virtual MIDI ports, for running a real
// updater without hardware.
//
//   tesk-pedalsim --model MODEL [--pedals N] [--api jack|alsa|raw] [--name NAME]
//                 [--not-update-mode] [--flash-out FILE] [--timing slow|fast]
//                 [--link-rate BYTES_PER_S] [--erase-ms MS] [--page-ms MS]
//                 [--reply-latency-ms MS] [--fault FAULT]...
//                 [--refuse-reads-from ADDRESS] [--read-wrong-at ADDRESS]
//
// MODEL is a build name (PX-30, PX-20, PX-10, Q2, Q2P, Q1, Q1P), whose own
// model id the pedals answer with, or a model id such as 0x24. The ports
// carry the pedal maker's device name ("TESK PX Series" or "TESK Q Series")
// unless --name gives another; N pedals show that name N times. With --api
// raw, --name names a sound card's raw MIDI device (hw:C,D,S) that one pedal
// answers on, as the device side of a USB MIDI gadget does. After every
// update, pedal n writes its flash to FILE (n = 1) or FILE.n. The pedals answer
// at once unless a timing preset or the link and flash times (per 4 KiB
// sector erased, per 256-byte page written) slow them like a real one; the
// single options change the preset's values. Each --fault makes every pedal
// misbehave as ParseSimFault reads it. Prints "ready" once the ports are open,
// then runs until interrupted.
#include "builds/build_config.h"
#include "pedalsim/fault_text.h"
#include "pedalsim/pedal_simulator.h"
#include "tesk_version.h"
#include "virtualmidi/virtual_ports.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct COptions {
    uint8_t nModel = 0;
    std::string strName;
    std::string strApi = "jack";
    int nPedals = 1;
    bool bUpdateMode = true;
    std::string strFlashOut;
    CSimTiming timing;
    std::vector<CSimFault> faults;
    uint32_t nReadLimit = SIM_FLASH_SIZE;
    int64_t nWrongReadAt = -1;
};

const char USAGE[] =
    "usage: tesk-pedalsim --model MODEL [--pedals N] [--api jack|alsa|raw] [--name NAME]\n"
    "                     [--not-update-mode] [--flash-out FILE]\n"
    "                     [--timing slow|fast] [--link-rate BYTES_PER_S] [--erase-ms MS]\n"
    "                     [--page-ms MS] [--reply-latency-ms MS] [--fault FAULT]...\n"
    "                     [--refuse-reads-from ADDRESS] [--read-wrong-at ADDRESS]\n"
    "\n"
    "Simulated TESK pedals on virtual MIDI ports, for running an updater without\n"
    "hardware. MODEL is a build name (PX-30, PX-20, PX-10, Q2, Q2P, Q1, Q1P) or a\n"
    "model id such as 0x24. After every update pedal n writes its flash to FILE\n"
    "(n = 1) or FILE.n. --api raw --name hw:C,D,S puts one pedal on a sound\n"
    "card's raw MIDI device (the device's side of a USB MIDI gadget). The pedals\n"
    "answer at once unless a timing preset (slow: a 75,000 B/s link, fast:\n"
    "825,000 B/s; both 30 ms per 4 KiB sector erased and 0.7 ms per 256-byte page\n"
    "written) or the single options slow them like a real one. Prints \"ready\"\n"
    "once the ports are open, then runs until interrupted.\n"
    "\n"
    "FAULT makes the pedals misbehave: COMMAND[@ADDRESS][,OPTION]... where COMMAND\n"
    "is write, erase, begin, end, read or identity (the host message answered) and\n"
    "the options are skip=N (answer the first N normally), times=N|always (then\n"
    "fault N of them; 1 by default), status=N (refuse with that status), model=N\n"
    "(reply with that model byte), drop (no answer), hold[=N] (answer only after N\n"
    "more host messages), duplicate[=MS] (send the answer twice, the copy MS later),\n"
    "read-data (refuse, answering with read data), delay=MS, identity-first (an\n"
    "identity reply nobody asked for before the answer). Example:\n"
    "  --fault write@0x800,duplicate=10 --fault write@0x1000,status=8,delay=20\n"
    "\n"
    "--refuse-reads-from refuses reads that reach ADDRESS or beyond (a pedal that\n"
    "cannot be verified: 0x23000 allows the boot check alone); --read-wrong-at\n"
    "reads the byte at ADDRESS with its bits flipped.\n";

int Usage(const std::string& strProblem) {
    std::fprintf(stderr, "tesk-pedalsim: %s (see --help)\n", strProblem.c_str());
    return 2;
}

bool IsValueOption(const std::string& strArg) {
    for (const char* pszOption :
         {"--model", "--pedals", "--api", "--name", "--flash-out", "--timing", "--link-rate",
          "--erase-ms", "--page-ms", "--reply-latency-ms"})
        if (strArg == pszOption)
            return true;
    return false;
}

// A time or rate of 0 or more; false for anything else.
bool ParseAmount(const char* pszText, double& dValue) {
    char* pEnd = nullptr;
    dValue = std::strtod(pszText, &pEnd);
    return *pszText != '\0' && *pEnd == '\0' && dValue >= 0 && dValue < 1e9;
}

std::chrono::microseconds Milliseconds(double dMs) {
    return std::chrono::microseconds(static_cast<int64_t>(dMs * 1000));
}

// The timing options; false when the value is not one they take.
bool ParseTiming(const std::string& strArg, const char* pszValue, CSimTiming& timing) {
    if (strArg == "--timing")
        return SimTimingPreset(pszValue, timing);
    double dValue = 0;
    if (!ParseAmount(pszValue, dValue))
        return false;
    if (strArg == "--link-rate")
        timing.dLinkBytesPerSecond = dValue;
    else if (strArg == "--erase-ms")
        timing.eraseSector = Milliseconds(dValue);
    else if (strArg == "--page-ms")
        timing.programPage = Milliseconds(dValue);
    else
        timing.replyLatency = Milliseconds(dValue);
    return true;
}

// The model id that only this build accepts: the pedal of that model.
uint8_t OwnModelId(const BuildConfig& build) {
    for (uint8_t nId : build.acceptedIds) {
        int nBuilds = 0;
        for (int i = 0; i < UPDATER_BUILD_COUNT; ++i)
            nBuilds += IsAcceptedModel(GetBuildConfig(static_cast<UpdaterBuild>(i)), nId);
        if (nBuilds == 1)
            return nId;
    }
    return build.acceptedIds[0];
}

// Accepts a build name or a model id; the id also picks the default name.
bool ParseModel(const std::string& strModel, COptions& options) {
    if (const BuildConfig* pBuild = FindBuildConfig(strModel)) {
        options.nModel = OwnModelId(*pBuild);
        if (options.strName.empty())
            options.strName = pBuild->pszDeviceName;
        return true;
    }
    char* pEnd = nullptr;
    const unsigned long nId = std::strtoul(strModel.c_str(), &pEnd, 0);
    if (strModel.empty() || *pEnd != '\0' || nId > 0x7F)
        return false;
    options.nModel = static_cast<uint8_t>(nId);
    if (options.strName.empty())
        options.strName = nId >= 0x30 ? "TESK Q Series" : "TESK PX Series";
    return true;
}

bool WriteFlash(const std::string& strPath, const std::vector<uint8_t>& flash) {
    const std::string strTemp = strPath + ".part";
    std::FILE* pFile = std::fopen(strTemp.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    const bool bWritten = std::fwrite(flash.data(), 1, flash.size(), pFile) == flash.size();
    if (std::fclose(pFile) != 0 || !bWritten ||
        std::rename(strTemp.c_str(), strPath.c_str()) != 0) {
        std::remove(strTemp.c_str());
        return false;
    }
    return true;
}

struct CPedal {
    explicit CPedal(uint8_t nModel) : simulator(nModel) {}
    std::mutex mutex;
    CPedalSimulator simulator;
};

class CPedalRack {
public:
    explicit CPedalRack(const COptions& options) : m_options(options) {
        for (int i = 0; i < options.nPedals; ++i) {
            m_pedals.push_back(std::make_unique<CPedal>(options.nModel));
            m_pedals.back()->simulator.SetUpdateMode(options.bUpdateMode);
            m_pedals.back()->simulator.SetTiming(options.timing);
            for (const CSimFault& fault : options.faults)
                m_pedals.back()->simulator.AddFault(fault);
            m_pedals.back()->simulator.SetReadLimit(options.nReadLimit);
            if (options.nWrongReadAt >= 0)
                m_pedals.back()->simulator.SetWrongReadAt(
                    static_cast<uint32_t>(options.nWrongReadAt));
        }
    }

    void SetPorts(IVirtualPorts* pPorts) { m_pPorts = pPorts; }

    void Receive(int nPair, const std::vector<uint8_t>& message) {
        // Nothing can be connected before the ports are handed over.
        IVirtualPorts* pPorts = m_pPorts;
        if (pPorts == nullptr)
            return;
        CPedal& pedal = *m_pedals[nPair];
        std::vector<CSimReply> replies;
        {
            std::lock_guard<std::mutex> lock(pedal.mutex);
            replies = pedal.simulator.Receive(message);
        }
        // A reply's delay counts from the message it answers.
        const auto received = std::chrono::steady_clock::now();
        for (const CSimReply& reply : replies) {
            std::this_thread::sleep_until(received + reply.delay);
            if (!pPorts->Send(nPair, reply.bytes.data(), reply.bytes.size()))
                std::fprintf(stderr, "tesk-pedalsim: pedal %d: a reply could not be sent\n",
                             nPair + 1);
        }
        if (ParseHostMessage(message).command == HostCommand::EndUpdate)
            UpdateEnded(nPair, pedal);
    }

private:
    void UpdateEnded(int nPair, CPedal& pedal) {
        if (m_options.strFlashOut.empty()) {
            std::printf("pedal %d: update ended\n", nPair + 1);
        } else {
            const std::string strPath =
                nPair == 0 ? m_options.strFlashOut
                           : m_options.strFlashOut + "." + std::to_string(nPair + 1);
            std::lock_guard<std::mutex> lock(pedal.mutex);
            if (WriteFlash(strPath, pedal.simulator.Flash()))
                std::printf("pedal %d: update ended, flash written to %s\n", nPair + 1,
                            strPath.c_str());
            else
                std::printf("pedal %d: update ended, cannot write %s\n", nPair + 1,
                            strPath.c_str());
        }
        std::lock_guard<std::mutex> lock(pedal.mutex);
        std::printf("pedal %d: accounted %.3f s\n", nPair + 1,
                    std::chrono::duration<double>(pedal.simulator.AccountedTime()).count());
        std::fflush(stdout);
    }

    const COptions& m_options;
    std::vector<std::unique_ptr<CPedal>> m_pedals;
    std::atomic<IVirtualPorts*> m_pPorts{nullptr};
};

} // namespace

int main(int argc, char** argv) {
    COptions options;
    std::string strModel;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        const bool bHasValue = i + 1 < argc;
        if (strArg == "--help") {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (strArg == "--version") {
            std::printf("tesk-pedalsim (%s) %s\n", TESK_PACKAGE_NAME, TESK_VERSION);
            return 0;
        }
        if (strArg == "--model" && bHasValue)
            strModel = argv[++i];
        else if (strArg == "--pedals" && bHasValue)
            options.nPedals = std::atoi(argv[++i]);
        else if (strArg == "--api" && bHasValue)
            options.strApi = argv[++i];
        else if (strArg == "--name" && bHasValue)
            options.strName = argv[++i];
        else if (strArg == "--flash-out" && bHasValue)
            options.strFlashOut = argv[++i];
        else if (strArg == "--not-update-mode")
            options.bUpdateMode = false;
        else if ((strArg == "--refuse-reads-from" || strArg == "--read-wrong-at") && bHasValue) {
            char* pEnd = nullptr;
            const char* pszValue = argv[++i];
            const unsigned long nAddress = std::strtoul(pszValue, &pEnd, 0);
            if (*pszValue == '\0' || *pszValue == '-' || *pEnd != '\0' ||
                nAddress >= SIM_FLASH_SIZE)
                return Usage(("bad address for " + strArg).c_str());
            if (strArg == "--refuse-reads-from")
                options.nReadLimit = static_cast<uint32_t>(nAddress);
            else
                options.nWrongReadAt = static_cast<int64_t>(nAddress);
        } else if (strArg == "--fault" && bHasValue) {
            CSimFault fault;
            std::string strError;
            if (!ParseSimFault(argv[++i], fault, strError))
                return Usage(strError.c_str());
            options.faults.push_back(fault);
        } else if ((strArg == "--timing" || strArg == "--link-rate" || strArg == "--erase-ms" ||
                    strArg == "--page-ms" || strArg == "--reply-latency-ms") &&
                   bHasValue) {
            if (!ParseTiming(strArg, argv[++i], options.timing))
                return Usage("bad value for " + strArg);
        } else if (strArg.size() > 1 && strArg[0] == '-')
            return Usage(bHasValue || !IsValueOption(strArg) ? "unknown option " + strArg
                                                             : strArg + " needs a value");
        else
            return Usage("unexpected argument " + strArg);
    }
    if (!ParseModel(strModel, options))
        return Usage("--model needs a build name or a model id below 0x80");
    if (options.nPedals < 1 || options.nPedals > 20)
        return Usage("--pedals must lie between 1 and 20");

    // Signals are taken by sigwait below, in no thread's handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    CPedalRack rack(options);
    std::string strError;
    std::unique_ptr<IVirtualPorts> pPorts = OpenVirtualPorts(
        options.strApi, options.strName, options.nPedals,
        [&rack](int nPair, const std::vector<uint8_t>& message) { rack.Receive(nPair, message); },
        strError);
    if (!pPorts) {
        std::fprintf(stderr, "tesk-pedalsim: %s\n", strError.c_str());
        return 1;
    }
    rack.SetPorts(pPorts.get());
    std::printf("ready\n");
    std::fflush(stdout);
    int nSignal = 0;
    sigwait(&signals, &nSignal);
    return 0;
}
