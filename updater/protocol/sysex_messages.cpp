/*
 * Builds the complete system-exclusive messages that the host sends, each ending in SYSEX_END.
 * Maker messages start from MakeMakerHeader and append their fields in order. Numbers go out
 * through AppendSplit7 and write data through Pack7, so no byte between the start and end bytes
 * has bit 7 set. The identity messages use the universal non-real-time layout instead.
 */
#include "protocol/sysex_messages.h"

#include "protocol/crc32.h"
#include "protocol/seven_bit.h"

#include <cassert>

namespace {

// Six bytes: the five-byte header and the end byte, for commands that carry no fields.
std::vector<uint8_t> MakeShort(uint8_t nModel, uint8_t nCode) {
    std::vector<uint8_t> message = MakeMakerHeader(nModel, nCode);
    message.push_back(SYSEX_END);
    return message;
}

} // namespace

std::vector<uint8_t> MakeMakerHeader(uint8_t nModel, uint8_t nCode) {
    return {SYSEX_START, MANUFACTURER_ID, HOST_DEVICE_ID, nModel, nCode};
}

std::vector<uint8_t> MakeIdentityRequest() {
    return {SYSEX_START,         UNIVERSAL_NON_REAL_TIME, HOST_DEVICE_ID,
            GENERAL_INFORMATION, IDENTITY_REQUEST,        SYSEX_END};
}

std::vector<uint8_t> MakeIdentityReply(uint8_t nModel) {
    return {SYSEX_START,
            UNIVERSAL_NON_REAL_TIME,
            HOST_DEVICE_ID,
            GENERAL_INFORMATION,
            IDENTITY_REPLY,
            MANUFACTURER_ID,
            nModel,
            IDENTITY_FAMILY_HIGH,
            IDENTITY_MEMBER,
            IDENTITY_MEMBER,
            '1',
            '0',
            '0',
            '0',
            SYSEX_END};
}

std::vector<uint8_t> MakeAck(uint8_t nModel, uint8_t nStatus) {
    std::vector<uint8_t> message = MakeMakerHeader(nModel, CMD_ACK);
    message.push_back(nStatus);
    message.push_back(SYSEX_END);
    return message;
}

std::vector<uint8_t> MakeBeginUpdate(uint8_t nModel) {
    return MakeShort(nModel, CMD_BEGIN_UPDATE);
}

std::vector<uint8_t> MakeWrite(uint8_t nModel, uint32_t nAddress, const uint8_t* pData,
                               size_t nLength) {
    assert(nLength <= MAX_WRITE_LENGTH);
    std::vector<uint8_t> message = MakeMakerHeader(nModel, CMD_WRITE);
    // WRITE_OVERHEAD is the 18 bytes around the data: 5 header, 5 address, 2 length, 5 CRC and the
    // end byte.
    message.reserve(WRITE_OVERHEAD + Packed7Size(nLength));
    AppendSplit7(message, nAddress, NUMBER_GROUPS);
    AppendSplit7(message, static_cast<uint32_t>(nLength), LENGTH_GROUPS);
    size_t nAt = message.size();
    // Pack7 writes exactly Packed7Size(nLength) bytes straight into this room.
    message.resize(nAt + Packed7Size(nLength));
    Pack7(pData, nLength, message.data() + nAt);
    // The CRC covers the unpacked bytes and goes out as UpdateCrc32 returns it, without the
    // inversion that ImageCrc32 adds.
    AppendSplit7(message, UpdateCrc32(pData, nLength), NUMBER_GROUPS);
    message.push_back(SYSEX_END);
    return message;
}

std::vector<uint8_t> MakeEndUpdate(uint8_t nModel) {
    return MakeShort(nModel, CMD_END_UPDATE);
}

std::vector<uint8_t> MakeErase(uint8_t nModel, uint32_t nAddress, uint32_t nSize) {
    std::vector<uint8_t> message = MakeMakerHeader(nModel, CMD_ERASE);
    AppendSplit7(message, nAddress, NUMBER_GROUPS);
    AppendSplit7(message, nSize, NUMBER_GROUPS);
    message.push_back(SYSEX_END);
    return message;
}

std::vector<uint8_t> MakeRead(uint8_t nModel, uint32_t nAddress, uint32_t nCount) {
    std::vector<uint8_t> message = MakeMakerHeader(nModel, CMD_READ);
    // This fixed byte puts the address at byte 6 and the count at byte 11.
    message.push_back(READ_RESERVED);
    AppendSplit7(message, nAddress, NUMBER_GROUPS);
    AppendSplit7(message, nCount, NUMBER_GROUPS);
    message.push_back(SYSEX_END);
    return message;
}
