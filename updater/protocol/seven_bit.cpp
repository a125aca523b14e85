/*
 * Moves numbers and data over a channel whose data bytes carry only 7 bits. Split7 and Join7 turn
 * a 32-bit value into 7-bit groups, least significant first, and back again. AppendSplit7 adds
 * those groups to a message in place. Pack7 and Unpack7 move data 7-in-8, and Packed7Size gives
 * the room that Pack7 needs.
 */
#include "protocol/seven_bit.h"

void Split7(uint32_t nValue, uint8_t* pOut, int nBytes) {
    // Example: 300 in 2 groups gives 0x2C, then 0x02; any group beyond the value's top bits comes
    // out zero.
    for (int i = 0; i < nBytes; ++i)
        pOut[i] = static_cast<uint8_t>((nValue >> (7 * i)) & 0x7F);
}

uint32_t Join7(const uint8_t* pIn, int nBytes) {
    uint32_t nValue = 0;
    for (int i = 0; i < nBytes; ++i)
        nValue |= uint32_t(pIn[i]) << (7 * i);
    return nValue;
}

void AppendSplit7(std::vector<uint8_t>& message, uint32_t nValue, int nBytes) {
    size_t nAt = message.size();
    message.resize(nAt + nBytes);
    Split7(nValue, message.data() + nAt, nBytes);
}

size_t Packed7Size(size_t nData) {
    // Each started group of 7 adds one leading byte, so 8 data bytes take 8 + 2 = 10 bytes.
    return nData + (nData + 6) / 7;
}

size_t Pack7(const uint8_t* pData, size_t nData, uint8_t* pOut) {
    size_t nOut = 0;
    for (size_t nGroup = 0; nGroup < nData; nGroup += 7) {
        // Collected in a local: through pOut every byte would be read and
        // written again, which the sanitizer builds pay for per access.
        const size_t nTopAt = nOut++;
        uint8_t topBits = 0;
        for (size_t i = 0; i < 7 && nGroup + i < nData; ++i) {
            uint8_t b = pData[nGroup + i];
            // Example: a group 0x80, 0x01 gives the lead byte 0x40, then 0x00, 0x01.
            topBits |= static_cast<uint8_t>((b >> 7) << (6 - i));
            pOut[nOut++] = b & 0x7F;
        }
        pOut[nTopAt] = topBits;
    }
    return nOut;
}

size_t Unpack7(const uint8_t* pPacked, size_t nPacked, uint8_t* pOut) {
    size_t nOut = 0;
    for (size_t nGroup = 0; nGroup < nPacked; nGroup += 8) {
        uint8_t topBits = pPacked[nGroup];
        for (size_t i = 0; i < 7 && nGroup + 1 + i < nPacked; ++i) {
            uint8_t bit7 = static_cast<uint8_t>(((topBits >> (6 - i)) & 1) << 7);
            pOut[nOut++] = static_cast<uint8_t>(pPacked[nGroup + 1 + i] | bit7);
        }
    }
    return nOut;
}
