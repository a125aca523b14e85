#pragma once

#include <rtmidi/RtMidi.h>

#include <memory>
#include <string>
#include <vector>

// The system's own MIDI API, or JACK when TESK_MIDI_API=jack.
RtMidi::Api MidiApiFromEnvironment();

// Client name under which the updater's ports appear to other programs.
extern const char* const MIDI_CLIENT_NAME;

// Creates an RtMidi object without letting an exception out; null when the
// API cannot be used. Later errors go to onError instead of being thrown.
template <class TMidi> std::unique_ptr<TMidi> CreateMidi(RtMidiErrorCallback onError, void* pUser) {
    try {
        auto pMidi = std::make_unique<TMidi>(MidiApiFromEnvironment(), MIDI_CLIENT_NAME);
        pMidi->setErrorCallback(onError, pUser);
        return pMidi;
    } catch (const RtMidiError&) {
        return nullptr;
    }
}
