#pragma once

#include "ports/sysex_bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr uint8_t MANUFACTURER_ID = 0x7D;
constexpr uint8_t UNIVERSAL_NON_REAL_TIME = 0x7E;
constexpr uint8_t GENERAL_INFORMATION = 0x06;
constexpr uint8_t IDENTITY_REQUEST = 0x01;
constexpr uint8_t IDENTITY_REPLY = 0x02;
// Byte 2 of every message the host sends.
constexpr uint8_t HOST_DEVICE_ID = 0x00;
// The identity reply's family code high byte and member code.
constexpr uint8_t IDENTITY_FAMILY_HIGH = 0x00;
constexpr uint8_t IDENTITY_MEMBER = 0x00;
// Bit 7 marks a status byte; no data byte inside a message has it.
constexpr uint8_t STATUS_BIT = 0x80;

// Codes (byte 4) of the maker's messages.
constexpr uint8_t CMD_ACK = 0x00;
constexpr uint8_t CMD_BEGIN_UPDATE = 0x01;
constexpr uint8_t CMD_WRITE = 0x02;
constexpr uint8_t CMD_END_UPDATE = 0x04;
constexpr uint8_t CMD_ERASE = 0x0A;
constexpr uint8_t CMD_READ = 0x30;
constexpr uint8_t RPL_STATUS = 0x00;
constexpr uint8_t RPL_OK = 0x02;
constexpr uint8_t RPL_READ_DATA = 0x60;
// The pedal's own requests, each answered with ACK_ACCEPT, and one code of
// its that needs no answer.
constexpr uint8_t DEV_REQUEST_01 = 0x01;
constexpr uint8_t DEV_REQUEST_04 = 0x04;
constexpr uint8_t DEV_REQUEST_05 = 0x05;
constexpr uint8_t DEV_NOTICE_03 = 0x03;
// Byte 5 of a read reply that carries data.
constexpr uint8_t READ_DATA_MARK = 0x04;
// The status a CMD_ACK carries: a pedal's request taken, or one not known.
constexpr uint8_t ACK_ACCEPT = 0x00;
constexpr uint8_t ACK_REFUSE = 0x01;
// Byte 5 of CMD_READ.
constexpr uint8_t READ_RESERVED = 0x00;

// 7-bit groups of a 32-bit number (address, size, count or CRC) and of a
// block length.
constexpr int NUMBER_GROUPS = 5;
constexpr int LENGTH_GROUPS = 2;

// Where the fields of the pedal's messages lie: byte 1 tells maker from
// universal messages; a universal message carries its two sub-ids where a
// maker message has its model id and code.
constexpr size_t MSG_ID_AT = 1;
constexpr size_t UNIVERSAL_SUB_ID1_AT = 3;
constexpr size_t UNIVERSAL_SUB_ID2_AT = 4;
constexpr size_t MSG_MODEL_AT = 3;
constexpr size_t MSG_CODE_AT = 4;
// The status of RPL_STATUS, the mark of RPL_READ_DATA.
constexpr size_t MSG_STATUS_AT = 5;
// The model id in an identity reply.
constexpr size_t IDENTITY_MODEL_AT = 6;
// RPL_READ_DATA: the code of the request it answers, the data length, then
// the packed data and its CRC.
constexpr size_t READ_CODE_AT = 6;
constexpr size_t READ_LENGTH_AT = 9;
constexpr size_t READ_DATA_AT = 11;

// Reply statuses as the engine sees them.
constexpr int STATUS_OK = 0;
constexpr int STATUS_FAILED = 1;
constexpr int STATUS_FLASH_WRITE_ERROR = 3;
constexpr int STATUS_CRC_ERROR = 8;
constexpr int STATUS_NOT_UPDATE_MODE = 11;
// Set by the host itself when the dialog closes; no device sends it.
constexpr int STATUS_ABORTED = 255;

// Largest block one write message can carry (two 7-bit groups).
constexpr size_t MAX_WRITE_LENGTH = 16383;
constexpr size_t WRITE_OVERHEAD = 18;

// F0 7D 00 model code: the start of every maker message.
std::vector<uint8_t> MakeMakerHeader(uint8_t nModel, uint8_t nCode);

std::vector<uint8_t> MakeIdentityRequest();
// nModel: the model id of the device last identified (0 before any).
std::vector<uint8_t> MakeIdentityReply(uint8_t nModel);
std::vector<uint8_t> MakeAck(uint8_t nModel, uint8_t nStatus);
std::vector<uint8_t> MakeBeginUpdate(uint8_t nModel);
// nLength must not exceed MAX_WRITE_LENGTH.
std::vector<uint8_t> MakeWrite(uint8_t nModel, uint32_t nAddress, const uint8_t* pData,
                               size_t nLength);
std::vector<uint8_t> MakeEndUpdate(uint8_t nModel);
std::vector<uint8_t> MakeErase(uint8_t nModel, uint32_t nAddress, uint32_t nSize);
std::vector<uint8_t> MakeRead(uint8_t nModel, uint32_t nAddress, uint32_t nCount);
