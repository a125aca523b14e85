#pragma once

#include "ports/sysex_bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Longest message kept. A pedal's longest reply, the answer to a read of the
// most a message can carry (16383 bytes), is some 18.7 KiB.
constexpr size_t MAX_SYSEX_SIZE = 65536;

// Joins a system-exclusive message that a driver delivers in several chunks.
// Anything outside a system-exclusive message (channel and real-time bytes,
// chunks without a start) is dropped, and so is a message that runs past
// MAX_SYSEX_SIZE: a device that never ends its message cannot fill memory.
class CSysExAssembler {
public:
    // Feeds one chunk; true when it completed a message, which is then moved
    // into message.
    bool Add(const uint8_t* pData, size_t nLength, std::vector<uint8_t>& message);
    // Forgets a message that has begun but not ended.
    void Reset();
    // Bytes of the message begun and not yet ended.
    size_t PendingSize() const { return m_pending.size(); }
    // Messages dropped for their length.
    size_t Dropped() const { return m_nDropped; }

private:
    std::vector<uint8_t> m_pending;
    bool m_bInMessage = false;
    size_t m_nDropped = 0;
};
