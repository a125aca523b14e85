/*
 * Simulates a pedal's side of a system-exclusive update protocol. ParseHostMessage decodes each
 * host message into a command with address and size, and CPedalSimulator::Receive turns that
 * message into timed replies. Receive first releases answers that earlier faults held back. It
 * then records the message, ignores maker messages for another model, picks at most one matching
 * fault, builds the answer and adds link and flash time. Flash contents, update state, fault
 * counters and held answers persist from one call to the next.
 */
#include "pedalsim/pedal_simulator.h"

#include "protocol/crc32.h"
#include "protocol/seven_bit.h"
#include "protocol/sysex_messages.h"

#include <algorithm>

namespace {

bool InFlash(uint32_t nAddress, uint32_t nSize) {
    // Subtracts instead of adding so that address plus size cannot wrap; the second test runs only
    // once the address is known to fit. With 4 MiB, address 0x3FFF00 and size 0x100 pass, while
    // size 0x101 fails.
    return nAddress <= SIM_FLASH_SIZE && nSize <= SIM_FLASH_SIZE - nAddress;
}

} // namespace

CHostMessage ParseHostMessage(const std::vector<uint8_t>& bytes) {
    CHostMessage message;
    message.bytes = bytes;
    // The six-byte minimum covers every fixed index read below (up to bytes[5]); anything shorter
    // or not starting with the start byte stays Unknown.
    if (bytes.size() < 6 || bytes[0] != SYSEX_START)
        return message;
    // Other general-information subtypes return here as Unknown rather than falling into the maker
    // switch.
    if (bytes[1] == UNIVERSAL_NON_REAL_TIME && bytes[3] == GENERAL_INFORMATION) {
        if (bytes[4] == IDENTITY_REQUEST)
            message.command = HostCommand::IdentityRequest;
        else if (bytes[4] == IDENTITY_REPLY)
            message.command = HostCommand::IdentityReply;
        return message;
    }
    if (bytes[1] != MANUFACTURER_ID)
        return message;
    const uint8_t* p = bytes.data();
    switch (bytes[4]) {
    case CMD_ACK:
        message.command = HostCommand::Ack;
        message.nSize = bytes[5];
        break;
    case CMD_BEGIN_UPDATE:
        message.command = HostCommand::BeginUpdate;
        break;
    case CMD_END_UPDATE:
        message.command = HostCommand::EndUpdate;
        break;
    case CMD_WRITE:
        if (bytes.size() >= 12) {
            message.command = HostCommand::Write;
            // Needs 12 bytes: five 7-bit groups of address from byte 5 and two of size from byte
            // 10. The block data and CRC that follow are checked later by WriteBlock.
            message.nAddress = Join7(p + 5, 5);
            message.nSize = Join7(p + 10, 2);
        }
        break;
    case CMD_ERASE:
        if (bytes.size() >= 15) {
            message.command = HostCommand::Erase;
            message.nAddress = Join7(p + 5, 5);
            message.nSize = Join7(p + 10, 5);
        }
        break;
    case CMD_READ:
        if (bytes.size() >= 16) {
            message.command = HostCommand::Read;
            // Read fields start one byte later than erase's, at bytes 6 and 11, so 16 bytes are
            // needed.
            message.nAddress = Join7(p + 6, 5);
            message.nSize = Join7(p + 11, 5);
        }
        break;
    default:
        break;
    }
    return message;
}

CPedalSimulator::CPedalSimulator(uint8_t nModel)
    : m_nModel(nModel), m_flash(SIM_FLASH_SIZE, 0xFF) {}

void CPedalSimulator::AddFault(const CSimFault& fault) {
    m_faults.push_back({fault, 0});
}

void CPedalSimulator::LoadFlash(uint32_t nAddress, const uint8_t* pData, size_t nLength) {
    std::copy(pData, pData + nLength, m_flash.begin() + nAddress);
}

std::vector<uint8_t> CPedalSimulator::MakeRequest(uint8_t nCode) const {
    std::vector<uint8_t> message = MakeMakerHeader(m_nModel, nCode);
    message.push_back(SYSEX_END);
    return message;
}

std::vector<CSimReply> CPedalSimulator::Receive(const std::vector<uint8_t>& bytes) {
    std::vector<CSimReply> replies;
    // Every arriving message counts down each held answer, including messages for another model.
    // An answer reaching zero leaves now, with no delay and ahead of this message's replies. Its
    // moved-from entry is then removed below.
    for (CHeldAnswer& held : m_held) {
        if (--held.nMessages == 0)
            replies.push_back({std::move(held.bytes), std::chrono::microseconds(0)});
    }
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                                [](const CHeldAnswer& held) { return held.nMessages <= 0; }),
                 m_held.end());
    // Recorded before the model check, so Received() also lists messages meant for other pedals.
    m_received.push_back(ParseHostMessage(bytes));
    const CHostMessage& message = m_received.back();
    // Maker messages for another model are not this pedal's.
    if (bytes.size() > 3 && bytes[1] == MANUFACTURER_ID && bytes[3] != m_nModel)
        return replies;
    // Must run for every message of this model so that fault skip counters advance even when no
    // fault fires.
    const CSimFault* pFault = MatchFault(message);
    std::vector<uint8_t> answer = Answer(message, pFault);
    std::chrono::microseconds delay = Timing(message, answer.size());
    // Only link and flash time is accounted; a fault's extra delay is added afterwards and left
    // out.
    m_accounted += delay;
    if (pFault) {
        delay += pFault->delay;
        if (!pFault->requestFirst.empty())
            replies.push_back({pFault->requestFirst, delay});
        if (pFault->bIdentityFirst)
            replies.push_back({IdentityReply(), delay});
    }
    // A dropped answer still lets the fault's extra request and identity reply out.
    if (answer.empty() || (pFault && pFault->bDrop))
        return replies;
    // With hold, the first copy is held while the duplicate still leaves now, so the copy arrives
    // before the original.
    if (pFault && pFault->bDuplicate) {
        if (pFault->nHold > 0)
            m_held.push_back({answer, pFault->nHold});
        else
            replies.push_back({answer, delay});
        replies.push_back({answer, delay + pFault->duplicateDelay});
        return replies;
    }
    if (pFault && pFault->nHold > 0)
        m_held.push_back({std::move(answer), pFault->nHold});
    else
        replies.push_back({std::move(answer), delay});
    return replies;
}

std::vector<uint8_t> CPedalSimulator::Answer(const CHostMessage& message, const CSimFault* pFault) {
    // A status override replaces the command entirely: no flash change and no update-state change.
    if (pFault && pFault->status)
        return Status(static_cast<uint8_t>(*pFault->status), pFault);
    if (pFault && pFault->bReadDataAnswer && message.bytes.size() > MSG_CODE_AT)
        return ReadDataRefusal(message.bytes[MSG_CODE_AT], pFault);
    switch (message.command) {
    case HostCommand::IdentityRequest:
        return IdentityReply();
    case HostCommand::BeginUpdate:
        // BeginUpdate is refused unless update mode is on; EndUpdate below always clears updating,
        // whatever status it reports.
        if (!m_bUpdateMode)
            return Status(STATUS_NOT_UPDATE_MODE, pFault);
        m_bUpdating = true;
        return Status(STATUS_OK, pFault);
    case HostCommand::EndUpdate:
        m_bUpdating = false;
        return Status(m_nEndUpdateStatus, pFault);
    case HostCommand::Erase:
        if (!m_bUpdating || !InFlash(message.nAddress, message.nSize))
            return Status(STATUS_FAILED, pFault);
        std::fill_n(m_flash.begin() + message.nAddress, message.nSize, 0xFF);
        return Status(STATUS_OK, pFault);
    case HostCommand::Write: {
        if (!m_bUpdating)
            return Status(STATUS_FAILED, pFault);
        uint8_t nStatus = WriteBlock(message);
        return nStatus == STATUS_OK ? Ok(pFault) : Status(nStatus, pFault);
    }
    case HostCommand::Read:
        // Reads do not need updating. InFlash runs first, so address plus size cannot wrap in the
        // limit test. With limit 0x23000, reading 0x100 bytes at 0x22F00 ends exactly at the limit
        // and passes, while reading at 0x22F01 is refused.
        if (!InFlash(message.nAddress, message.nSize) || message.nSize > MAX_WRITE_LENGTH ||
            message.nAddress + message.nSize > m_nReadLimit)
            return Status(STATUS_FAILED, pFault);
        return ReadData(message.nAddress, message.nSize, pFault);
    default:
        return {};
    }
}

uint8_t CPedalSimulator::WriteBlock(const CHostMessage& message) {
    const std::vector<uint8_t>& bytes = message.bytes;
    const size_t nPacked = Packed7Size(message.nSize);
    // A length mismatch is reported as a CRC error, as is a bad CRC. The range check comes after
    // both, so an intact block outside flash gives a flash write error instead.
    if (bytes.size() != WRITE_OVERHEAD + nPacked)
        return STATUS_CRC_ERROR;
    std::vector<uint8_t> data(message.nSize);
    Unpack7(&bytes[12], nPacked, data.data());
    if (UpdateCrc32(data.data(), data.size()) != Join7(&bytes[12 + nPacked], 5))
        return STATUS_CRC_ERROR;
    if (!InFlash(message.nAddress, message.nSize))
        return STATUS_FLASH_WRITE_ERROR;
    bool bProgrammed = true;
    uint8_t* pCells = m_flash.data() + message.nAddress;
    // Each cell is ANDed with the wanted byte, even after a failing byte. For example, a cell of
    // 0x0F written with 0xF0 becomes 0x00, which is not 0xF0, so the block fails but the cell
    // stays changed.
    for (size_t i = 0; i < data.size(); ++i) {
        // Programming only clears bits.
        const uint8_t nWanted = data[i];
        const uint8_t nCell = pCells[i] & nWanted;
        pCells[i] = nCell;
        bProgrammed = bProgrammed && nCell == nWanted;
    }
    return bProgrammed ? STATUS_OK : STATUS_FLASH_WRITE_ERROR;
}

std::vector<uint8_t> CPedalSimulator::Status(uint8_t nStatus, const CSimFault* pFault) const {
    // A fault's model byte replaces the pedal's own in the reply header.
    std::vector<uint8_t> message =
        MakeMakerHeader(pFault && pFault->modelByte ? *pFault->modelByte : m_nModel, RPL_STATUS);
    message.push_back(nStatus);
    message.push_back(SYSEX_END);
    return message;
}

std::vector<uint8_t> CPedalSimulator::Ok(const CSimFault* pFault) const {
    std::vector<uint8_t> message =
        MakeMakerHeader(pFault && pFault->modelByte ? *pFault->modelByte : m_nModel, RPL_OK);
    message.push_back(SYSEX_END);
    return message;
}

std::vector<uint8_t> CPedalSimulator::IdentityReply() const {
    return {SYSEX_START,
            UNIVERSAL_NON_REAL_TIME,
            0x7F,
            GENERAL_INFORMATION,
            IDENTITY_REPLY,
            MANUFACTURER_ID,
            m_nModel,
            0x00,
            0x00,
            0x00,
            '0',
            '1',
            '0',
            '0',
            SYSEX_END};
}

std::vector<uint8_t> CPedalSimulator::ReadData(uint32_t nAddress, uint32_t nCount,
                                               const CSimFault* pFault) {
    std::vector<uint8_t> message =
        MakeMakerHeader(pFault && pFault->modelByte ? *pFault->modelByte : m_nModel, RPL_READ_DATA);
    message.push_back(READ_DATA_MARK);
    message.push_back(CMD_READ);
    message.push_back(0x00);
    message.push_back(0x00);
    AppendSplit7(message, nCount, 2);
    std::vector<uint8_t> data(m_flash.begin() + nAddress, m_flash.begin() + nAddress + nCount);
    // The default of -1 never matches, because the comparison is done in 64 bits. The CRC is
    // computed after the flip, so the reply's CRC matches the wrong data.
    if (m_nWrongReadAt >= nAddress && m_nWrongReadAt < int64_t(nAddress) + nCount)
        data[m_nWrongReadAt - nAddress] ^= 0xFF;
    size_t nAt = message.size();
    message.resize(nAt + Packed7Size(nCount));
    Pack7(data.data(), nCount, message.data() + nAt);
    AppendSplit7(message, UpdateCrc32(data.data(), nCount), 5);
    message.push_back(SYSEX_END);
    return message;
}

// A read-data reply without data that names the refused message's code.
std::vector<uint8_t> CPedalSimulator::ReadDataRefusal(uint8_t nCode,
                                                      const CSimFault* pFault) const {
    std::vector<uint8_t> message =
        MakeMakerHeader(pFault && pFault->modelByte ? *pFault->modelByte : m_nModel, RPL_READ_DATA);
    message.push_back(0x00);
    message.push_back(nCode);
    message.push_back(SYSEX_END);
    return message;
}

// Every fault matching the command and address counts the message, even after an earlier fault has
// already hit. The first hit in AddFault order wins. With skip 2 and times 1, only the third match
// fires.
const CSimFault* CPedalSimulator::MatchFault(const CHostMessage& message) {
    const CSimFault* pActive = nullptr;
    for (CActiveFault& active : m_faults) {
        const CSimFault& fault = active.fault;
        if (fault.command != message.command ||
            (fault.nAddress >= 0 && uint32_t(fault.nAddress) != message.nAddress))
            continue;
        int nSeen = ++active.nSeen;
        bool bHits =
            nSeen > fault.nSkip && (fault.nTimes < 0 || nSeen <= fault.nSkip + fault.nTimes);
        if (bHits && !pActive)
            pActive = &fault;
    }
    return pActive;
}

// At 75,000 B/s, a 290-byte message plus a 10-byte answer costs 4,000 µs. Sizes round up to whole
// units: erasing 0x1001 bytes costs two sectors.
std::chrono::microseconds CPedalSimulator::Timing(const CHostMessage& message,
                                                  size_t nAnswerBytes) const {
    std::chrono::microseconds delay{0};
    if (m_timing.dLinkBytesPerSecond > 0)
        delay += std::chrono::microseconds(static_cast<int64_t>(
            (message.bytes.size() + nAnswerBytes) * 1e6 / m_timing.dLinkBytesPerSecond));
    if (message.command == HostCommand::Erase)
        delay += m_timing.eraseSector * ((message.nSize + SIM_SECTOR_SIZE - 1) / SIM_SECTOR_SIZE);
    else if (message.command == HostCommand::Write)
        delay += m_timing.programPage * ((message.nSize + SIM_PAGE_SIZE - 1) / SIM_PAGE_SIZE);
    if (nAnswerBytes > 0)
        delay += m_timing.replyLatency;
    return delay;
}

// Unknown names leave timing untouched. The presets set only the rate, erase and program times,
// and keep replyLatency.
bool SimTimingPreset(const std::string& strName, CSimTiming& timing) {
    if (strName == "slow")
        timing.dLinkBytesPerSecond = 75000;
    else if (strName == "fast")
        timing.dLinkBytesPerSecond = 825000;
    else
        return false;
    timing.eraseSector = std::chrono::milliseconds(30);
    timing.programPage = std::chrono::microseconds(700);
    return true;
}
