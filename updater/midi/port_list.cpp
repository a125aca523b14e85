/*
 * Keeps the last enumeration's device names and maps a device number back to a live RtMidi port by
 * matching its name against a fresh enumeration. The index stays bound to the name even when ports
 * shift. Also decides whether a port goes through an ALSA card, and names the RtMidi path
 * otherwise.
 */
#include "midi/port_list.h"

#include "midi/device_names.h"
#include "midi/midi_api.h"

#include <cstdlib>
#include <cstring>

namespace {

std::vector<std::string> DeviceNamesOf(RtMidi& midi) {
    std::vector<std::string> names;
    const unsigned int nCount = midi.getPortCount();
    for (unsigned int i = 0; i < nCount; ++i)
        names.push_back(SystemDeviceName(midi.getPortName(i)));
    // PortOf matches devices by these names, so they pass through NumberDuplicateNames first.
    return NumberDuplicateNames(names);
}

} // namespace

int CPortList::Refresh(RtMidi* pMidi) {
    m_names = pMidi ? DeviceNamesOf(*pMidi) : std::vector<std::string>();
    return static_cast<int>(m_names.size());
}

std::string CPortList::Name(int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_names.size()))
        return std::string();
    return m_names[nIndex];
}

int CPortList::PortOf(RtMidi& midi, int nDevice) {
    if (m_names.empty())
        Refresh(&midi);
    if (nDevice < 0 || nDevice >= static_cast<int>(m_names.size()))
        return -1;
    const std::vector<std::string> now = DeviceNamesOf(midi);
    // The first match wins: stored device 2 named "X", found now at index 0, gives 0.
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] == m_names[nDevice])
            return static_cast<int>(i);
    return -1;
}

bool FindCardPort(RtMidi& midi, int nPort, IAlsaApi& alsa, CCardPort& port) {
    const char* pszRaw = std::getenv("TESK_MIDI_RAW");
    // TESK_MIDI_RAW unset, or set to anything other than "0", leaves the card path on under ALSA.
    if (MidiApiFromEnvironment() != RtMidi::LINUX_ALSA || nPort < 0 ||
        (pszRaw != nullptr && std::strcmp(pszRaw, "0") == 0))
        return false;
    int nClient = -1;
    int nSeqPort = -1;
    if (!SeqAddressOfPortName(midi.getPortName(static_cast<unsigned int>(nPort)), nClient,
                              nSeqPort))
        return false;
    // A negative card means the client belongs to no card, as with a program's port.
    const int nCard = alsa.ClientCard(nClient);
    if (nCard < 0)
        return false;
    port = CardPortOf(nClient, nSeqPort, nCard);
    return true;
}

std::string RtMidiPathText() {
    switch (MidiApiFromEnvironment()) {
    case RtMidi::UNIX_JACK:
        return "JACK";
    case RtMidi::LINUX_ALSA:
        return "ALSA sequencer";
    default:
        return "the system's MIDI API";
    }
}
