#include "midi/sysex_assembler.h"

bool CSysExAssembler::Add(const uint8_t* pData, size_t nLength, std::vector<uint8_t>& message) {
    if (nLength == 0)
        return false;
    if (pData[0] == SYSEX_START) {
        // A new start abandons an unfinished message: its end was lost.
        m_pending.clear();
        m_bInMessage = true;
    } else if (!m_bInMessage) {
        return false;
    }
    if (nLength > MAX_SYSEX_SIZE - m_pending.size()) {
        // The rest of it, up to the next start, is dropped as outside a message.
        Reset();
        ++m_nDropped;
        return false;
    }
    m_pending.insert(m_pending.end(), pData, pData + nLength);
    if (pData[nLength - 1] != SYSEX_END)
        return false;
    message = std::move(m_pending);
    m_pending.clear();
    m_bInMessage = false;
    return true;
}

void CSysExAssembler::Reset() {
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_bInMessage = false;
}
