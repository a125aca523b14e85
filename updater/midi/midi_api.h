#pragma once

#include <rtmidi/RtMidi.h>

#include <memory>
#include <string>
#include <vector>

// The system's own MIDI API, or JACK when TESK_MIDI_API=jack.
RtMidi::Api MidiApiFromEnvironment();

// Client name under which the updater's ports appear to other programs.
extern const char* const MIDI_CLIENT_NAME;

// Port names of an RtMidi object as the device lists show them.
std::vector<std::string> DeviceNamesOf(RtMidi& midi);

// Index in the RtMidi port list of the port shown as strName now, or -1: a
// device number stays bound to the name the user saw, even when ports came
// or went since the list was filled.
int PortIndexOf(RtMidi& midi, const std::string& strName);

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
