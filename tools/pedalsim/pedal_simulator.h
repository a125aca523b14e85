#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr uint32_t SIM_FLASH_SIZE = 0x400000;
constexpr uint32_t SIM_SECTOR_SIZE = 0x1000;
constexpr uint32_t SIM_PAGE_SIZE = 0x100;

// The host messages the pedal tells apart.
enum class HostCommand {
    IdentityRequest,
    IdentityReply,
    Ack,
    BeginUpdate,
    Write,
    EndUpdate,
    Erase,
    Read,
    Unknown
};

// One message the pedal received, with its decoded fields.
struct CHostMessage {
    std::vector<uint8_t> bytes;
    HostCommand command = HostCommand::Unknown;
    // Erase, write, read: flash address and byte count. Ack: the status.
    uint32_t nAddress = 0;
    uint32_t nSize = 0;
};

CHostMessage ParseHostMessage(const std::vector<uint8_t>& bytes);

// A device message and how long after the host's message it leaves the pedal.
struct CSimReply {
    std::vector<uint8_t> bytes;
    std::chrono::microseconds delay{0};
};

// Changes the pedal's answer to chosen host messages: the first nSkip that
// match are answered normally, the next nTimes (every later one for -1) get
// the fault. The fields combine.
struct CSimFault {
    HostCommand command = HostCommand::Write;
    // Only messages at this flash address; -1 for any.
    int64_t nAddress = -1;
    int nSkip = 0;
    int nTimes = 1;
    // Answer with this status instead of carrying the message out.
    std::optional<int> status;
    // Byte 3 of the maker reply (by default the pedal's model id).
    std::optional<uint8_t> modelByte;
    bool bDrop = false;
    // The answer is held back until the host has sent this many more
    // messages, and leaves just before the answers to the last of them: with
    // 1 it comes after the host's wait, once the host sent again; with 2 it
    // comes after the answer to a resend.
    int nHold = 0;
    // The answer leaves twice, the copy this long after the answer.
    bool bDuplicate = false;
    std::chrono::microseconds duplicateDelay{0};
    // Refuse the message and answer with a read-data reply naming it, as if
    // it had been a read.
    bool bReadDataAnswer = false;
    std::chrono::microseconds delay{0};
    // A request of the pedal's own, sent just before the answer.
    std::vector<uint8_t> requestFirst;
    // An identity reply nobody asked for, sent just before the answer: what a
    // pedal sends when another program on a shared port asks who it is.
    bool bIdentityFirst = false;
};

// Optional link and flash times, added to each reply's delay, so that a
// benchmark measures the updater's own overhead on top of a real pedal's.
struct CSimTiming {
    // Carries the host's message and the pedal's answer; 0: instant.
    double dLinkBytesPerSecond = 0;
    // Per 4 KiB sector erased.
    std::chrono::microseconds eraseSector{0};
    // Per 256-byte page of a block written (a part page costs a whole one).
    std::chrono::microseconds programPage{0};
    // Before every answer.
    std::chrono::microseconds replyLatency{0};
};

// "slow": a class-compliant device on a stock driver (75,000 B/s); "fast": USB
// full speed carrying 3 system-exclusive bytes per 4-byte packet (825,000 B/s).
// Both: 30 ms per sector erase, 0.7 ms per page program. False for other names.
bool SimTimingPreset(const std::string& strName, CSimTiming& timing);

// A pedal as its update protocol shows it: identity, update mode, 4 MiB of
// NOR flash (erased to 0xFF; a write can only clear bits, so writing over
// unerased bytes fails with a flash write error), a CRC check of every block,
// and the read request of the Q pedals. Not thread-safe: one caller at a time.
class CPedalSimulator {
public:
    explicit CPedalSimulator(uint8_t nModel);

    // Every reply to one host message, in order, after any answer held back
    // until this message.
    std::vector<CSimReply> Receive(const std::vector<uint8_t>& message);

    void SetModel(uint8_t nModel) { m_nModel = nModel; }
    uint8_t Model() const { return m_nModel; }
    void SetUpdateMode(bool bOn) { m_bUpdateMode = bOn; }
    void SetEndUpdateStatus(uint8_t nStatus) { m_nEndUpdateStatus = nStatus; }
    // Reads that reach this address or beyond are refused with a status
    // reply: a pedal that cannot be verified.
    void SetReadLimit(uint32_t nAddress) { m_nReadLimit = nAddress; }
    // Reads give the byte at this address with its bits flipped: flash that
    // differs from what was written.
    void SetWrongReadAt(uint32_t nAddress) { m_nWrongReadAt = nAddress; }
    void SetTiming(const CSimTiming& timing) { m_timing = timing; }
    // The delays of every answer so far: what the link and the flash took.
    std::chrono::microseconds AccountedTime() const { return m_accounted; }
    void AddFault(const CSimFault& fault);

    const std::vector<uint8_t>& Flash() const { return m_flash; }
    void LoadFlash(uint32_t nAddress, const uint8_t* pData, size_t nLength);
    const std::vector<CHostMessage>& Received() const { return m_received; }
    bool Updating() const { return m_bUpdating; }

    // A request of the pedal's own (codes 0x01, 0x04, 0x05).
    std::vector<uint8_t> MakeRequest(uint8_t nCode) const;
    std::vector<uint8_t> IdentityReply() const;

private:
    struct CActiveFault {
        CSimFault fault;
        int nSeen = 0;
    };

    std::vector<uint8_t> Answer(const CHostMessage& message, const CSimFault* pFault);
    std::vector<uint8_t> Status(uint8_t nStatus, const CSimFault* pFault) const;
    std::vector<uint8_t> Ok(const CSimFault* pFault) const;
    std::vector<uint8_t> ReadDataRefusal(uint8_t nCode, const CSimFault* pFault) const;
    std::vector<uint8_t> ReadData(uint32_t nAddress, uint32_t nCount, const CSimFault* pFault);
    uint8_t WriteBlock(const CHostMessage& message);
    const CSimFault* MatchFault(const CHostMessage& message);
    std::chrono::microseconds Timing(const CHostMessage& message, size_t nAnswerBytes) const;

    uint8_t m_nModel;
    bool m_bUpdateMode = true;
    bool m_bUpdating = false;
    uint8_t m_nEndUpdateStatus = 0;
    uint32_t m_nReadLimit = SIM_FLASH_SIZE;
    int64_t m_nWrongReadAt = -1;
    CSimTiming m_timing;
    std::chrono::microseconds m_accounted{0};
    std::vector<uint8_t> m_flash;
    std::vector<CHostMessage> m_received;
    std::vector<CActiveFault> m_faults;
    struct CHeldAnswer {
        std::vector<uint8_t> bytes;
        // Host messages still to come before it leaves.
        int nMessages;
    };
    std::vector<CHeldAnswer> m_held;
};
