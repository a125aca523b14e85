/*
 * Opens nPairs pairs of ALSA virtual MIDI ports through RtMidi and hands incoming SysEx messages
 * to one receive callback. For each pair Open makes a tag holding the owner and pair index, an
 * input client whose callback gets that tag, and an output client. When RtMidi throws partway, the
 * factory at the end returns null and the half-built object is destroyed. Each input calls back on
 * its own thread, so a receive mutex lets the callback run one message at a time, and a send mutex
 * does the same for Send.
 */
#include "virtualmidi/alsa_ports.h"

#include <rtmidi/RtMidi.h>

#include <mutex>

namespace {

// The ALSA sequencer lets clients share a name, so each port gets an RtMidi
// client of its own.
class CAlsaPorts : public IVirtualPorts {
public:
    explicit CAlsaPorts(IVirtualPorts::Receive onReceive) : m_onReceive(std::move(onReceive)) {}
    ~CAlsaPorts() override;
    bool Open(const std::string& strClient, int nPairs, std::string& strError);
    bool Send(int nPair, const uint8_t* pData, size_t nLength) override;

private:
    // OnMessage is static, so this tag carries the object and the pair number to it. Tags are held
    // by unique_ptr so their addresses stay fixed while m_inputTags grows.
    struct CInput {
        CAlsaPorts* pOwner;
        int nPair;
    };
    static void OnMessage(double, std::vector<unsigned char>* pMessage, void* pUser);

    IVirtualPorts::Receive m_onReceive;
    std::mutex m_receiveMutex;
    std::vector<std::unique_ptr<CInput>> m_inputTags;
    std::vector<std::unique_ptr<RtMidiIn>> m_inputs;
    std::mutex m_sendMutex;
    std::vector<std::unique_ptr<RtMidiOut>> m_outputs;
};

CAlsaPorts::~CAlsaPorts() {
    // The inputs' threads end with their RtMidi objects, before the tags go.
    m_inputs.clear();
}

bool CAlsaPorts::Open(const std::string& strClient, int nPairs, std::string& strError) {
    try {
        for (int i = 0; i < nPairs; ++i) {
            const std::string strSuffix = std::to_string(i + 1);
            m_inputTags.push_back(std::make_unique<CInput>(CInput{this, i}));
            auto pIn = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, strClient);
            // Keeps SysEx and drops MIDI timing and active sensing; OnMessage would discard those
            // anyway, since they do not start with 0xF0.
            pIn->ignoreTypes(false, true, true);
            pIn->setCallback(&CAlsaPorts::OnMessage, m_inputTags.back().get());
            pIn->openVirtualPort("midi_in_" + strSuffix);
            m_inputs.push_back(std::move(pIn));
            auto pOut = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, strClient);
            pOut->openVirtualPort("midi_out_" + strSuffix);
            m_outputs.push_back(std::move(pOut));
        }
    } catch (const RtMidiError& error) {
        strError = error.getMessage();
        return false;
    }
    return true;
}

void CAlsaPorts::OnMessage(double, std::vector<unsigned char>* pMessage, void* pUser) {
    auto* pTag = static_cast<CInput*>(pUser);
    // Only SysEx messages, which start with 0xF0, reach the callback; an empty message is dropped
    // before front() is read.
    if (pMessage->empty() || pMessage->front() != 0xF0)
        return;
    std::lock_guard<std::mutex> lock(pTag->pOwner->m_receiveMutex);
    pTag->pOwner->m_onReceive(pTag->nPair, *pMessage);
}

bool CAlsaPorts::Send(int nPair, const uint8_t* pData, size_t nLength) {
    // A pair outside 0..nPairs-1 or an empty message fails before the lock is taken; pair 0 is the
    // ports named midi_in_1 and midi_out_1.
    if (nPair < 0 || nPair >= static_cast<int>(m_outputs.size()) || nLength == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_sendMutex);
    try {
        // RtMidi drains the ALSA output before it returns.
        m_outputs[nPair]->sendMessage(pData, nLength);
    } catch (const RtMidiError&) {
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<IVirtualPorts> OpenAlsaPorts(const std::string& strClient, int nPairs,
                                             IVirtualPorts::Receive onReceive,
                                             std::string& strError) {
    auto pPorts = std::make_unique<CAlsaPorts>(std::move(onReceive));
    if (!pPorts->Open(strClient, nPairs, strError))
        return nullptr;
    return pPorts;
}
