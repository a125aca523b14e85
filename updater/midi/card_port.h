#pragma once

#include <string>

// A sound card's MIDI port as the sequencer and the raw MIDI device name it.
struct CCardPort {
    int nClient = -1;
    int nPort = -1;
    int nCard = -1;
    int nDevice = 0;
    int nSubdevice = 0;

    // "hw:C,D,S"
    std::string RawName() const;
};

// The sequencer address at the end of an ALSA port name as RtMidi gives it
// ("MidiGadget:MidiGadget MIDI 1 20:0"); false when it has none.
bool SeqAddressOfPortName(const std::string& strPortName, int& nClient, int& nPort);

// "hw:C,D,S" (or "hw:C,D", "hw:C") as a card's port without a sequencer
// address; false for any other name.
bool ParseRawName(const std::string& strName, CCardPort& port);

// The kernel's sequencer client of card nCard numbers its ports by raw MIDI
// device and subdevice, 32 ports to a device.
CCardPort CardPortOf(int nClient, int nPort, int nCard);
