/*
 * Cuts a raw byte stream into pieces that end at each start or end byte and drops real-time bytes.
 * Channel status clears everything collected. Each piece goes to CSysExAssembler, which joins
 * pieces across reads.
 */
#include "midi/raw_sysex_reader.h"

namespace {
constexpr uint8_t FIRST_REAL_TIME = 0xF8;
constexpr uint8_t FIRST_STATUS = 0x80;
} // namespace

void CRawSysExReader::Feed(const uint8_t* pData, size_t nLength, const OnMessage& onMessage) {
    for (size_t i = 0; i < nLength; ++i) {
        const uint8_t nByte = pData[i];
        if (nByte >= FIRST_REAL_TIME)
            continue;
        if (nByte == SYSEX_START) {
            // The bytes before a start go to the assembler first, so the start opens its own
            // piece.
            Flush(onMessage);
        } else if (nByte >= FIRST_STATUS && nByte != SYSEX_END) {
            // A channel message: what came before it is no whole message.
            m_piece.clear();
            m_assembler.Reset();
            continue;
        }
        m_piece.push_back(nByte);
        if (nByte == SYSEX_END)
            Flush(onMessage);
    }
    // The tail of a read goes in unfinished; the assembler holds it until a later read ends it.
    Flush(onMessage);
}

void CRawSysExReader::Reset() {
    m_piece.clear();
    m_assembler.Reset();
}

void CRawSysExReader::Flush(const OnMessage& onMessage) {
    std::vector<uint8_t> message;
    if (!m_piece.empty() && m_assembler.Add(m_piece.data(), m_piece.size(), message))
        onMessage(std::move(message));
    m_piece.clear();
}
