#pragma once

#include "ports/midi_ports.h"
#include "protocol/auto_reset_event.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// Q builds keep what the read replies carry here.
constexpr uint32_t READ_BACK_SIZE = 0x58E000;

// What answers a request. A reply of another kind never stands for it.
enum class ReplyKind { Identity, Status, ReadData, Count };

// The host's side of the pedal's update protocol: sends every message whole
// and in order on the output port, and hands the device's replies to the
// update worker through the reply state.
class CDeviceProtocol {
public:
    // bReadBack: the build reads flash back (Q builds); otherwise read replies
    // count as unknown messages.
    CDeviceProtocol(IMidiIn& midiIn, IMidiOut& midiOut, bool bReadBack);

    // Closes the output port and opens it on nDevice.
    bool OpenOutput(int nDevice);
    void CloseOutput();

    // 0 when the message went out, -1 when the port is closed or refused it.
    int SendSysEx(const uint8_t* pData, size_t nLength);
    // The worker's messages: each is owed one reply (see SendRequest).
    int SendIdentityRequest();
    int SendIdentityReply();
    int SendAck(uint8_t nStatus);
    int SendBeginUpdate();
    int SendWrite(uint32_t nAddress, const uint8_t* pData, size_t nLength);
    int SendEndUpdate();
    int SendErase(uint32_t nAddress, uint32_t nSize);
    int SendRead(uint32_t nAddress, uint32_t nCount);

    // Poll thread (and the worker before each send): drains the input queue,
    // answers the device's requests and signals m_replyEvent after each reply
    // it stores. A reply nothing is owed for is dropped and counted.
    void PollReplies();

    // Replies still owed for sends of the worker. The one that brings this to
    // 0 answers the message sent last.
    int RepliesOwed();
    // Gives up the replies still owed: they were lost.
    void WriteOffReplies();
    // Replies dropped because nothing of their kind was owed for them, in all
    // or of one kind.
    int SurplusReplies();
    int SurplusReplies(ReplyKind kind);
    // The surplus replies not taken yet (the first few of them), oldest first.
    struct SurplusReply {
        ReplyKind kind;
        // Byte 5 of RPL_STATUS, 0 for RPL_OK; -1 for the other kinds.
        int nStatus;
    };
    std::vector<SurplusReply> TakeSurplusReplies();

    // The worker empties the buffer before it asks for a read.
    void ResetReadBack();
    uint32_t ReadBackCount() const;
    const uint8_t* ReadBackData() const;

    // Written by the poll thread before it signals m_replyEvent; the worker
    // reads them after its wait returned.
    CAutoResetEvent m_replyEvent;
    std::atomic<int> m_replyStatus{0};
    std::atomic<uint8_t> m_replyModel{0};
    // Byte 3 of every maker message both ways; kept from one update to the next.
    std::atomic<uint8_t> m_deviceModel{0};

private:
    int Send(const std::vector<uint8_t>& message);
    // nReadCount: the bytes a read asks for.
    int SendRequest(const std::vector<uint8_t>& message, ReplyKind kind, uint32_t nReadCount = 0);
    void DrainQueue();
    bool TakeReply(ReplyKind kind, int nStatus = -1);
    void CountSurplus(ReplyKind kind, int nStatus = -1);
    void Dispatch(const std::vector<uint8_t>& message);
    void DispatchMaker(const std::vector<uint8_t>& message);
    void DispatchUniversal(const std::vector<uint8_t>& message);
    void ReceiveReadData(const std::vector<uint8_t>& message);
    bool StoreReadData(const std::vector<uint8_t>& message);
    void SignalStatus(int nStatus);

    IMidiIn& m_midiIn;
    IMidiOut& m_midiOut;
    // Held for a whole drain of the queue, and by the worker from its drain
    // to the end of its send, so that no reply is dispatched in between.
    // Taken before m_sendMutex.
    std::mutex m_pollMutex;
    int m_nRepliesOwed = 0;
    ReplyKind m_owedKind = ReplyKind::Status;
    int m_surplusReplies[static_cast<int>(ReplyKind::Count)] = {};
    std::vector<SurplusReply> m_surplusKept;
    // The byte count of the read sent last: a reply with another is a failed read.
    uint32_t m_nReadAsked = 0;
    std::mutex m_sendMutex;
    std::unique_ptr<uint8_t[]> m_pReadBack;
    std::atomic<uint32_t> m_nReadBackCount{0};
};
