#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Room in a raw MIDI output's kernel buffer, as /proc/asound/cardC/midiD
// shows it while the output is open.
struct CRawMidiRoom {
    size_t nBufferSize = 0;
    size_t nAvail = 0;
};

std::string RawMidiProcPath(int nCard, int nDevice);

// The text of a kernel file, up to 64 KiB; false when it cannot be read.
bool ReadProcText(const std::string& strPath, std::string& strText);

// The "Buffer size" and "Avail" of "Output S"; none when the output is not
// open, or the numbers are missing or make no sense (room beyond the size).
std::optional<CRawMidiRoom> ParseOutputRoom(const std::string& strText, int nSubdevice);
