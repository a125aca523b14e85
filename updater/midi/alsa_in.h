#pragma once

#include "midi/alsa_api.h"
#include "midi/card_port.h"
#include "midi/raw_sysex_reader.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// The input of a sound card's MIDI port through its raw MIDI device: a thread
// of its own reads the bytes and hands on each complete system-exclusive
// message. The sequencer's input cuts long messages short, the raw device
// does not.
class CAlsaIn {
public:
    using Deliver = std::function<void(std::vector<uint8_t>&&)>;

    // deliver runs on the reading thread.
    CAlsaIn(IAlsaApi& api, Deliver deliver);
    ~CAlsaIn();
    CAlsaIn(const CAlsaIn&) = delete;
    CAlsaIn& operator=(const CAlsaIn&) = delete;

    // False when the raw device cannot be opened (another program holds it).
    bool Open(const CCardPort& port);
    // Returns once no message is handed on any more.
    void Close();
    bool IsOpen() const { return m_bOpen; }

private:
    void Run();

    IAlsaApi& m_api;
    const Deliver m_deliver;
    CRawSysExReader m_reader;
    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    bool m_bOpen = false;
};
