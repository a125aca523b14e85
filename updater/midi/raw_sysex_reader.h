#pragma once

#include "midi/sysex_assembler.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Turns the byte stream of a raw MIDI input into system-exclusive messages.
// A read may end inside a message or hold the end of one and the start of
// the next; real-time bytes may sit anywhere; any other status byte ends a
// message unfinished. The assembler keeps its bound on a message's length.
class CRawSysExReader {
public:
    using OnMessage = std::function<void(std::vector<uint8_t>&&)>;

    // Calls onMessage for each message these bytes complete.
    void Feed(const uint8_t* pData, size_t nLength, const OnMessage& onMessage);
    void Reset();
    size_t Dropped() const { return m_assembler.Dropped(); }

private:
    void Flush(const OnMessage& onMessage);

    CSysExAssembler m_assembler;
    std::vector<uint8_t> m_piece;
};
