#pragma once

#include "midi/alsa_api.h"
#include "midi/card_port.h"

#include <rtmidi/RtMidi.h>

#include <string>
#include <vector>

// The devices of one direction as the lists show them. A device number refers
// to the last enumeration and stays bound to the name shown under it: the port
// opened for it is found again by that name, even when ports came or went
// since.
class CPortList {
public:
    // Enumerates the ports of pMidi (none when null); returns their number.
    int Refresh(RtMidi* pMidi);
    // Name of device nIndex; empty when out of range.
    std::string Name(int nIndex) const;
    // Index in midi's port list now of device nDevice, enumerating first when
    // the list was never filled; -1 when out of range or gone.
    int PortOf(RtMidi& midi, int nDevice);

private:
    std::vector<std::string> m_names;
};

// Port nPort of midi as a sound card's port: on ALSA, where the port belongs
// to a card (a USB-MIDI pedal) and not to a program. TESK_MIDI_RAW=0 leaves
// every port to RtMidi's sequencer, whose whole-message events the kernel
// cuts at its buffer's size: for comparing, never for an update.
bool FindCardPort(RtMidi& midi, int nPort, IAlsaApi& alsa, CCardPort& port);

// How a port that is no card's port is reached.
std::string RtMidiPathText();
