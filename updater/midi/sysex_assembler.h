#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Joins a system-exclusive message that a driver delivers in several chunks.
// Anything outside a system-exclusive message (channel and real-time bytes,
// chunks without a start) is dropped.
class CSysExAssembler {
public:
    // Feeds one chunk; true when it completed a message, which is then moved
    // into message.
    bool Add(const uint8_t* pData, size_t nLength, std::vector<uint8_t>& message);
    // Forgets a message that has begun but not ended.
    void Reset();

private:
    std::vector<uint8_t> m_pending;
    bool m_bInMessage = false;
};
