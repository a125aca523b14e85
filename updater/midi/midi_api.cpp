#include "midi_api.h"

#include "device_names.h"

#include <cstdlib>
#include <cstring>

const char* const MIDI_CLIENT_NAME = "TESK Updater";

RtMidi::Api MidiApiFromEnvironment() {
    const char* pszApi = std::getenv("TESK_MIDI_API");
    if (pszApi != nullptr && std::strcmp(pszApi, "jack") == 0)
        return RtMidi::UNIX_JACK;
#if defined(__linux__)
    return RtMidi::LINUX_ALSA;
#elif defined(__APPLE__)
    return RtMidi::MACOSX_CORE;
#elif defined(_WIN32)
    return RtMidi::WINDOWS_MM;
#else
    return RtMidi::UNSPECIFIED;
#endif
}

std::vector<std::string> DeviceNamesOf(RtMidi& midi) {
    std::vector<std::string> names;
    const unsigned int nCount = midi.getPortCount();
    for (unsigned int i = 0; i < nCount; ++i)
        names.push_back(SystemDeviceName(midi.getPortName(i)));
    return NumberDuplicateNames(names);
}

int PortIndexOf(RtMidi& midi, const std::string& strName) {
    const std::vector<std::string> names = DeviceNamesOf(midi);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == strName)
            return static_cast<int>(i);
    return -1;
}
