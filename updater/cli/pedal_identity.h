#pragma once

#include "builds/build_config.h"
#include "engine/clock.h"
#include "ports/midi_ports.h"
#include "protocol/device_protocol.h"

#include <atomic>
#include <cstdint>
#include <string>

// Asks the pedal who it is before anything is written, as the update's first
// step does, so that the user sees the pedal before confirming.
class CPedalIdentity {
public:
    CPedalIdentity(const BuildConfig& build, IMidiIn& midiIn, IMidiOut& midiOut, CClock& clock);
    // Closes both ports.
    ~CPedalIdentity();
    CPedalIdentity(const CPedalIdentity&) = delete;
    CPedalIdentity& operator=(const CPedalIdentity&) = delete;

    // 0 with the pedal's model id in nModel, the id of the dialog's message
    // for the failure (the build does not accept the model: "Illegal device
    // connected."), or -1 when Cancel() ended it.
    int Identify(int nMidiIn, int nMidiOut, uint8_t& nModel);
    // Any thread: ends a running Identify.
    void Cancel();
    // Poll timer's thread.
    void PollReplies() { m_protocol.PollReplies(); }

private:
    const BuildConfig& m_build;
    IMidiIn& m_midiIn;
    CClock& m_clock;
    CDeviceProtocol m_protocol;
    std::atomic<bool> m_bCancelled{false};
};

// The model a pedal's identity names: the build's name when one build alone
// accepts the id ("PX-30"), else the family's ("PX Series"), else "unknown".
std::string PedalModelName(uint8_t nModel);
