/*
 * Picks the RtMidi back end for the build platform, unless the environment overrides it, and names
 * the client under which the updater's ports appear.
 */
#include "midi/midi_api.h"

#include <cstdlib>
#include <cstring>

const char* const MIDI_CLIENT_NAME = "TESK Updater";

RtMidi::Api MidiApiFromEnvironment() {
    const char* pszApi = std::getenv("TESK_MIDI_API");
    // Only the exact value "jack" switches; any other value is ignored.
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
