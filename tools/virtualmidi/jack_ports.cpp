/*
 * Runs nPairs MIDI port pairs on one JACK client and moves data between JACK's process thread and
 * ordinary threads through queues guarded by one mutex. Each process cycle rebuilds incoming SysEx
 * per pair into m_inbox and writes each pair's outbox into its output buffer. A delivery thread
 * pops m_inbox and calls the receive callback outside the lock, while Send queues a message and
 * waits up to SEND_LIMIT for a cycle to mark it sent or failed. Server shutdown or destruction
 * sets m_bStop, which ends the delivery thread and releases waiting senders.
 */
#include "virtualmidi/jack_ports.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// How long Send waits for a process cycle to take its message before it withdraws the message and
// returns false.
constexpr auto SEND_LIMIT = std::chrono::seconds(5);

// One queued message, shared by the waiting Send and the outbox; only Transmit moves its state
// from WAITING to SENT or FAILED, and it does so under m_mutex.
struct COutgoing {
    std::vector<uint8_t> bytes;
    enum { WAITING, SENT, FAILED } state = WAITING;
};

struct CPair {
    jack_port_t* pIn = nullptr;
    jack_port_t* pOut = nullptr;
    std::deque<std::shared_ptr<COutgoing>> outbox;
    // SysEx bytes gathered so far from this pair's input; empty while no message is open.
    std::vector<uint8_t> partial;
};

class CJackPorts : public IVirtualPorts {
public:
    CJackPorts(IVirtualPorts::Receive onReceive) : m_onReceive(std::move(onReceive)) {}
    ~CJackPorts() override;
    bool Open(const std::string& strClient, int nPairs, std::string& strError);
    bool Send(int nPair, const uint8_t* pData, size_t nLength) override;

private:
    static int Process(jack_nframes_t nFrames, void* pArg);
    static void OnServerGone(void* pArg);
    void Receive(CPair& pair, int nPair, void* pBuffer);
    void Transmit(CPair& pair, void* pBuffer);
    void DeliverReceived();

    IVirtualPorts::Receive m_onReceive;
    jack_client_t* m_pClient = nullptr;
    // Set from JACK's thread when the server shut down: the client must not
    // be closed any more, which would wait for the server for ever.
    std::atomic<bool> m_bServerGone{false};
    std::vector<CPair> m_pairs;

    // Shared with the JACK process thread and the delivery thread.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<int, std::vector<uint8_t>>> m_inbox;
    bool m_bStop = false;
    std::thread m_delivery;
};

CJackPorts::~CJackPorts() {
    // Deactivating first stops Process from running before the client is closed; once the server
    // is gone neither call is made.
    if (m_pClient != nullptr && !m_bServerGone) {
        jack_deactivate(m_pClient);
        jack_client_close(m_pClient);
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_changed.notify_all();
    if (m_delivery.joinable())
        m_delivery.join();
}

bool CJackPorts::Open(const std::string& strClient, int nPairs, std::string& strError) {
    jack_status_t status;
    // JackNoStartServer fails instead of launching a server, and JackUseExactName fails instead of
    // renaming when the name is taken, which the JackNameNotUnique test then reports.
    m_pClient = jack_client_open(strClient.c_str(),
                                 static_cast<jack_options_t>(JackNoStartServer | JackUseExactName),
                                 &status);
    if (m_pClient == nullptr) {
        strError = (status & JackNameNotUnique) != 0
                       ? "a JACK client named \"" + strClient + "\" exists already"
                       : "no JACK server answers";
        return false;
    }
    m_pairs.resize(nPairs);
    for (int i = 0; i < nPairs; ++i) {
        const std::string strSuffix = std::to_string(i + 1);
        m_pairs[i].pIn = jack_port_register(m_pClient, ("midi_in_" + strSuffix).c_str(),
                                            JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        m_pairs[i].pOut = jack_port_register(m_pClient, ("midi_out_" + strSuffix).c_str(),
                                             JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        if (m_pairs[i].pIn == nullptr || m_pairs[i].pOut == nullptr) {
            strError = "JACK refused to register the ports";
            return false;
        }
    }
    // The delivery thread starts before activation so the first cycle's messages have a reader,
    // and both callbacks are set before jack_activate. If activation fails, the destructor still
    // closes the client and joins the thread.
    m_delivery = std::thread(&CJackPorts::DeliverReceived, this);
    jack_set_process_callback(m_pClient, &CJackPorts::Process, this);
    jack_on_shutdown(m_pClient, &CJackPorts::OnServerGone, this);
    if (jack_activate(m_pClient) != 0) {
        strError = "JACK refused to activate the client";
        return false;
    }
    return true;
}

int CJackPorts::Process(jack_nframes_t nFrames, void* pArg) {
    auto* pThis = static_cast<CJackPorts*>(pArg);
    {
        std::lock_guard<std::mutex> lock(pThis->m_mutex);
        // Both directions of every pair are handled in one locked pass, so Send and
        // DeliverReceived see a whole cycle's changes together.
        for (size_t i = 0; i < pThis->m_pairs.size(); ++i) {
            CPair& pair = pThis->m_pairs[i];
            pThis->Receive(pair, static_cast<int>(i), jack_port_get_buffer(pair.pIn, nFrames));
            pThis->Transmit(pair, jack_port_get_buffer(pair.pOut, nFrames));
        }
    }
    // Wakes the delivery thread and every Send waiting for its message.
    pThis->m_changed.notify_all();
    return 0;
}

void CJackPorts::OnServerGone(void* pArg) {
    auto* pThis = static_cast<CJackPorts*>(pArg);
    pThis->m_bServerGone = true;
    {
        std::lock_guard<std::mutex> lock(pThis->m_mutex);
        pThis->m_bStop = true;
    }
    pThis->m_changed.notify_all();
}

void CJackPorts::Receive(CPair& pair, int nPair, void* pBuffer) {
    const uint32_t nEvents = jack_midi_get_event_count(pBuffer);
    for (uint32_t e = 0; e < nEvents; ++e) {
        jack_midi_event_t event;
        // Unreadable and zero-size events are skipped.
        if (jack_midi_event_get(&event, pBuffer, e) != 0 || event.size == 0)
            continue;
        // A 0xF0 byte starts a new message and drops any unfinished one; other events count only
        // as continuations of an open message. For example, events F0 01 02 and then 03 F7 give
        // one inbox entry F0 01 02 03 F7, while a lone 03 F7 with nothing open is ignored.
        if (event.buffer[0] == 0xF0)
            pair.partial.clear();
        else if (pair.partial.empty())
            continue;
        pair.partial.insert(pair.partial.end(), event.buffer, event.buffer + event.size);
        if (pair.partial.back() == 0xF7) {
            // Cleared after the move so the next message starts from a known empty vector.
            m_inbox.emplace_back(nPair, std::move(pair.partial));
            pair.partial.clear();
        }
    }
}

void CJackPorts::Transmit(CPair& pair, void* pBuffer) {
    jack_midi_clear_buffer(pBuffer);
    bool bFirst = true;
    // Messages go out in queue order, all at frame 0 of the cycle.
    while (!pair.outbox.empty()) {
        COutgoing& message = *pair.outbox.front();
        jack_midi_data_t* pSpace = jack_midi_event_reserve(pBuffer, 0, message.bytes.size());
        if (pSpace == nullptr) {
            // What does not fit an empty buffer never will.
            if (bFirst) {
                message.state = COutgoing::FAILED;
                pair.outbox.pop_front();
                continue;
            }
            // Buffer full: the rest stay queued, in order, for the next cycle.
            return;
        }
        std::memcpy(pSpace, message.bytes.data(), message.bytes.size());
        message.state = COutgoing::SENT;
        pair.outbox.pop_front();
        bFirst = false;
    }
}

void CJackPorts::DeliverReceived() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // On m_bStop the thread returns even with messages still queued; those are never
        // delivered.
        m_changed.wait(lock, [this] { return m_bStop || !m_inbox.empty(); });
        if (m_bStop)
            return;
        std::pair<int, std::vector<uint8_t>> item = std::move(m_inbox.front());
        m_inbox.pop_front();
        // The callback runs without the lock so a slow callback does not hold up Process or Send.
        lock.unlock();
        m_onReceive(item.first, item.second);
        lock.lock();
    }
}

bool CJackPorts::Send(int nPair, const uint8_t* pData, size_t nLength) {
    if (nPair < 0 || nPair >= static_cast<int>(m_pairs.size()) || nLength == 0)
        return false;
    // The bytes are copied, so the caller's buffer may change once Send returns.
    auto message = std::make_shared<COutgoing>();
    message->bytes.assign(pData, pData + nLength);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_pairs[nPair].outbox.push_back(message);
    // Woken by every Process cycle and by shutdown; the predicate decides whether the message has
    // been handled.
    m_changed.wait_for(lock, SEND_LIMIT,
                       [&] { return m_bStop || message->state != COutgoing::WAITING; });
    // On timeout or stop the message is still unsent, so it is taken out of the outbox and no
    // later cycle sends it after false was returned.
    if (message->state == COutgoing::WAITING) {
        std::deque<std::shared_ptr<COutgoing>>& outbox = m_pairs[nPair].outbox;
        outbox.erase(std::find(outbox.begin(), outbox.end(), message));
    }
    return message->state == COutgoing::SENT;
}

} // namespace

std::unique_ptr<IVirtualPorts> OpenJackPorts(const std::string& strClient, int nPairs,
                                             IVirtualPorts::Receive onReceive,
                                             std::string& strError) {
    auto pPorts = std::make_unique<CJackPorts>(std::move(onReceive));
    if (!pPorts->Open(strClient, nPairs, strError))
        return nullptr;
    return pPorts;
}
