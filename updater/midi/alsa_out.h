#pragma once

#include "midi/alsa_api.h"
#include "midi/card_port.h"
#include "midi/proc_midi.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

// How a card port's messages leave.
enum MidiOutPath {
    MIDI_PATH_CLOSED,
    // The card's raw MIDI device: a blocking write of the whole message, then a drain.
    MIDI_PATH_RAW,
    // The raw device is busy: sequencer events, each sent once the kernel's
    // buffer has room for it, read from /proc.
    MIDI_PATH_SEQ_PROC,
    // As before where /proc cannot be read: events paced at the pace rate.
    MIDI_PATH_SEQ_RATE,
};

// The kernel's sequencer client copies an event into the raw MIDI buffer and
// drops what does not fit, so the fallback never sends more than this at once.
constexpr size_t SEQ_EVENT_SIZE = 256;
// The speed of a MIDI cable: no device drains its buffer slower.
constexpr double DEFAULT_PACE_RATE = 3125;

// TESK_MIDI_PACE_RATE (bytes per second) where it is a number from 1 to
// 10,000,000, else DEFAULT_PACE_RATE.
double PaceRateFromEnvironment();

// The output of a sound card's MIDI port. A send returns once its bytes have
// left the kernel's buffer for the device; sends are serialised.
class CAlsaOut {
public:
    CAlsaOut(IAlsaApi& api, double dPaceRate);
    ~CAlsaOut();
    CAlsaOut(const CAlsaOut&) = delete;
    CAlsaOut& operator=(const CAlsaOut&) = delete;

    // The raw device, or the sequencer when another program holds it.
    bool Open(const CCardPort& port);
    void Close();
    bool IsOpen() const;
    bool SendLong(const uint8_t* pData, size_t nLength);

    MidiOutPath Path() const;
    // The path in words, for the user, or why the last open failed; kept
    // after a close.
    std::string PathText() const;

private:
    bool SendRaw(const uint8_t* pData, size_t nLength);
    bool SendPaced(const uint8_t* pData, size_t nLength);
    std::optional<CRawMidiRoom> ReadRoom();
    // False when the buffer did not take in nNeeded bytes for too long;
    // bKnown false when /proc could not tell.
    bool WaitForRoom(size_t nNeeded, bool& bKnown);
    void SleepForBytes(size_t nBytes);

    IAlsaApi& m_api;
    const double m_dPaceRate;
    mutable std::mutex m_mutex;
    CCardPort m_port;
    MidiOutPath m_path = MIDI_PATH_CLOSED;
    std::string m_strPathText;
    size_t m_nEventSize = SEQ_EVENT_SIZE;
};
