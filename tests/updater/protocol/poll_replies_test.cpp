/*
 * Tests CDeviceProtocol::PollReplies. It drains incoming SysEx from an IMidiIn queue and matches
 * each reply against the requests still owed a reply of its kind. A matched reply records its
 * status, model or read-back data and signals the reply event. The pedal's own requests are
 * answered through IMidiOut. The fake input is a mutex-guarded list, and the fake output records
 * every sent message and flags two sends that overlap. A fixture sends the owed requests, queues
 * messages, polls once and reports whether the event fired. Parameterised tables then cover
 * dispatch, reply counting and reply kinds.
 */
#include "protocol/crc32.h"
#include "protocol/device_protocol.h"
#include "protocol/seven_bit.h"
#include "protocol/sysex_messages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>

using Bytes = std::vector<uint8_t>;

namespace {

// The worker drains the queue too, before each of its sends.
class CFakeMidiIn : public IMidiIn {
public:
    void SetDevice(int) override {}
    bool Open() override { return true; }
    bool CloseIfOpen() override { return false; }
    // The pointer goes into a std::list, so it stays valid while other messages are pushed, until
    // PopFront removes that front.
    const Bytes* Front() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.empty() ? nullptr : &m_queue.front();
    }
    void PopFront() override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.pop_front();
    }
    void Push(const std::vector<Bytes>& messages) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.insert(m_queue.end(), messages.begin(), messages.end());
    }
    bool Empty() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_queue.empty();
    }

private:
    std::mutex m_mutex;
    std::list<Bytes> m_queue;
};

class CFakeMidiOut : public IMidiOut {
public:
    bool Open(int) override { return true; }
    bool Close() override { return true; }
    bool SendLong(const uint8_t* pData, size_t nLength) override {
        // Two senders inside at once would mean interleaved messages.
        if (m_bInside.exchange(true))
            m_bOverlapped = true;
        // Yielding widens the window in which a second sender could enter, so an overlap is more
        // likely to show.
        std::this_thread::yield();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_sent.emplace_back(pData, pData + nLength);
        }
        m_bInside = false;
        return true;
    }

    std::mutex m_mutex;
    std::vector<Bytes> m_sent;
    std::atomic<bool> m_bInside{false};
    std::atomic<bool> m_bOverlapped{false};
};

constexpr uint8_t MODEL = 0x24;
// m_replyStatus starts at UNTOUCHED so a test can tell a message that set no status from one that
// set 0.
constexpr int UNTOUCHED = 99;

class PollRepliesTest : public ::testing::Test {
protected:
    // The read-data tests pass true for bReadBack and the dispatch tests pass false.
    void Init(bool bReadBack) {
        m_pProtocol = std::make_unique<CDeviceProtocol>(m_in, m_out, bReadBack);
        m_pProtocol->m_deviceModel = MODEL;
        m_pProtocol->m_replyStatus = UNTOUCHED;
    }
    // Sends nOwed requests of a kind, as the worker would, so that the
    // messages find replies owed. True when the poll signalled the reply event.
    bool Poll(const std::vector<Bytes>& messages, int nOwed = 1, ReplyKind kind = ReplyKind::Status,
              uint32_t nReadCount = 4) {
        for (int i = 0; i < nOwed; ++i) {
            if (kind == ReplyKind::Identity)
                m_pProtocol->SendIdentityRequest();
            else if (kind == ReplyKind::ReadData)
                m_pProtocol->SendRead(0, nReadCount);
            else
                m_pProtocol->SendEndUpdate();
        }
        {
            // The requests' own bytes are cleared here so that m_sent holds only the answers
            // PollReplies produces.
            std::lock_guard<std::mutex> lock(m_out.m_mutex);
            m_out.m_sent.clear();
        }
        m_in.Push(messages);
        m_pProtocol->PollReplies();
        // One PollReplies call must drain every queued message.
        EXPECT_TRUE(m_in.Empty());
        // A zero wait only reports whether the event is already signalled; it never blocks.
        return m_pProtocol->m_replyEvent.WaitFor(std::chrono::microseconds(0));
    }

    CFakeMidiIn m_in;
    CFakeMidiOut m_out;
    std::unique_ptr<CDeviceProtocol> m_pProtocol;
};

// One dispatch case: the incoming message, whether it signals, the status it leaves, the one
// answer expected (empty for none) and the kind of request owed before it arrives.
struct DispatchCase {
    const char* pszName;
    Bytes incoming;
    bool bSignals;
    int nStatus;
    Bytes answer;
    ReplyKind owed = ReplyKind::Status;
};

class DispatchTest : public PollRepliesTest, public ::testing::WithParamInterface<DispatchCase> {};

const Bytes ACK_0 = {0xF0, 0x7D, 0x00, MODEL, 0x00, 0x00, 0xF7};
const Bytes ACK_1 = {0xF0, 0x7D, 0x00, MODEL, 0x00, 0x01, 0xF7};

// Codes 01, 04 and 05 from the pedal get ACK_0 and unknown codes get ACK_1. Messages naming
// another model or another manufacturer, cut short, or carrying a byte of 0x80 or more, as in the
// last three cases, are dropped unanswered.
const DispatchCase DISPATCH_CASES[] = {
    {"StatusReply", {0xF0, 0x7D, 0x00, MODEL, 0x00, 0x08, 0xF7}, true, 8, {}},
    {"OkReply", {0xF0, 0x7D, 0x7F, MODEL, 0x02, 0xF7}, true, 0, {}},
    {"OtherModelDropped", {0xF0, 0x7D, 0x00, 0x23, 0x00, 0x00, 0xF7}, false, UNTOUCHED, {}},
    {"OtherModelRequestDropped", {0xF0, 0x7D, 0x00, 0x23, 0x01, 0xF7}, false, UNTOUCHED, {}},
    {"Request01", {0xF0, 0x7D, 0x00, MODEL, 0x01, 0xF7}, false, UNTOUCHED, ACK_0},
    {"Request04", {0xF0, 0x7D, 0x00, MODEL, 0x04, 0xF7}, false, UNTOUCHED, ACK_0},
    {"Request05", {0xF0, 0x7D, 0x00, MODEL, 0x05, 0xF7}, false, UNTOUCHED, ACK_0},
    {"Code03Ignored", {0xF0, 0x7D, 0x00, MODEL, 0x03, 0xF7}, false, UNTOUCHED, {}},
    {"UnknownCodeRefused", {0xF0, 0x7D, 0x00, MODEL, 0x07, 0xF7}, false, UNTOUCHED, ACK_1},
    {"ReadDataUnknownToPx",
     {0xF0, 0x7D, 0x00, MODEL, 0x60, 0x04, 0x30, 0xF7},
     false,
     UNTOUCHED,
     ACK_1},
    {"IdentityRequestAnswered",
     {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
     false,
     UNTOUCHED,
     {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x7D, MODEL, 0x00, 0x00, 0x00, 0x31, 0x30, 0x30, 0x30, 0xF7}},
    {"IdentityReplyAnyManufacturer",
     {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x41, 0x33, 0x00, 0x00, 0x00, 0x30, 0x30, 0x30, 0x30, 0xF7},
     true,
     0,
     {},
     ReplyKind::Identity},
    {"UnknownGeneralInformation", {0xF0, 0x7E, 0x00, 0x06, 0x05, 0xF7}, false, UNTOUCHED, ACK_1},
    {"OtherUniversalIgnored", {0xF0, 0x7E, 0x00, 0x07, 0x01, 0xF7}, false, UNTOUCHED, {}},
    {"NotSysExIgnored", {0x90, 0x7D, 0x00, MODEL, 0x00, 0x00, 0xF7}, false, UNTOUCHED, {}},
    {"OtherManufacturerIgnored", {0xF0, 0x43, 0x00, MODEL, 0x00, 0x00, 0xF7}, false, UNTOUCHED, {}},
    {"TruncatedIgnored", {0xF0, 0x7D, 0x00, MODEL}, false, UNTOUCHED, {}},
    {"TruncatedStatusIgnored", {0xF0, 0x7D, 0x00, MODEL, 0x00}, false, UNTOUCHED, {}},
    {"TruncatedIdentityIgnored", {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x7D}, false, UNTOUCHED, {}},
    // A model id of 0xB5 would go into every later answer to the pedal.
    {"IdentityReplyWithAStatusByteDropped",
     {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x7D, 0xB5, 0x00, 0x00, 0x00, 0x30, 0x30, 0x30, 0x30, 0xF7},
     false,
     UNTOUCHED,
     {}},
    {"StatusReplyWithAStatusByteDropped",
     {0xF0, 0x7D, 0x00, MODEL, 0x00, 0x88, 0xF7},
     false,
     UNTOUCHED,
     {}},
    {"RequestWithAStatusByteDropped",
     {0xF0, 0x7D, 0x00, MODEL, 0x01, 0x80, 0xF7},
     false,
     UNTOUCHED,
     {}},
};

INSTANTIATE_TEST_SUITE_P(PollReplies, DispatchTest, ::testing::ValuesIn(DISPATCH_CASES),
                         [](const auto& info) { return std::string(info.param.pszName); });

} // namespace

TEST_P(DispatchTest, ActsOnOneMessage) {
    const DispatchCase& c = GetParam();
    // A PX build; the Q builds' read replies have tests of their own below.
    Init(false);
    // One request of the case's kind is owed before the message arrives.
    EXPECT_EQ(Poll({c.incoming}, 1, c.owed), c.bSignals);
    EXPECT_EQ(m_pProtocol->m_replyStatus, c.nStatus);
    if (c.answer.empty())
        EXPECT_TRUE(m_out.m_sent.empty());
    else
        EXPECT_EQ(m_out.m_sent, std::vector<Bytes>{c.answer});
}

TEST_F(PollRepliesTest, IdentityReplyGivesTheModelAndDrainsInOrder) {
    Init(false);
    m_pProtocol->m_deviceModel = 0;
    Bytes request = {0xF0, 0x7D, 0x00, 0x00, 0x05, 0xF7};
    Bytes identity = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x7D, 0x31, 0x00,
                      0x00, 0x00, 0x31, 0x30, 0x30, 0x30, 0xF7};
    Bytes status = {0xF0, 0x7D, 0x00, 0x00, 0x00, 0x06, 0xF7};
    // The status reply is of another kind: nobody's.
    EXPECT_TRUE(Poll({request, identity, status}, 1, ReplyKind::Identity));
    EXPECT_EQ(m_pProtocol->m_replyModel, 0x31);
    EXPECT_EQ(m_pProtocol->m_replyStatus, 0);
    EXPECT_EQ(m_pProtocol->SurplusReplies(ReplyKind::Status), 1);
    // Before the first identity the model byte is 0, both ways.
    EXPECT_EQ(m_out.m_sent, (std::vector<Bytes>{{0xF0, 0x7D, 0x00, 0x00, 0x00, 0x00, 0xF7}}));
}

namespace {

// Builds a read-data reply: the header with 0x60, the mark and the command code, two zero bytes,
// the byte count in two 7-bit groups at indexes 9 and 10, the packed data, the CRC in five groups,
// then F7.
Bytes ReadReply(const Bytes& data, uint8_t nMark = READ_DATA_MARK, uint8_t nCode = CMD_READ,
                uint32_t nCrcXor = 0) {
    Bytes message = {0xF0, 0x7D, 0x00, MODEL, 0x60, nMark, nCode, 0x00, 0x00, 0, 0};
    Split7(static_cast<uint32_t>(data.size()), &message[9], 2);
    size_t nAt = message.size();
    message.resize(nAt + Packed7Size(data.size()) + 5);
    size_t nPacked = Pack7(data.data(), data.size(), &message[nAt]);
    // The CRC is taken over the unpacked data, and a non-zero nCrcXor flips bits in it to make a
    // checksum mismatch.
    Split7(UpdateCrc32(data.data(), data.size()) ^ nCrcXor, &message[nAt + nPacked], 5);
    message.push_back(0xF7);
    return message;
}

Bytes ReadBack(CDeviceProtocol& protocol) {
    return Bytes(protocol.ReadBackData(), protocol.ReadBackData() + protocol.ReadBackCount());
}

} // namespace

TEST_F(PollRepliesTest, ReadDataAppendsCheckedBytes) {
    Init(true);
    EXPECT_TRUE(Poll({ReadReply({'1', '.', '0', '0'})}, 1, ReplyKind::ReadData));
    EXPECT_EQ(m_pProtocol->m_replyStatus, 0);
    EXPECT_EQ(ReadBack(*m_pProtocol), (Bytes{'1', '.', '0', '0'}));

    // A bad checksum leaves the count, and the next reply takes the same place.
    EXPECT_TRUE(
        Poll({ReadReply({0x80, 0xFF}, READ_DATA_MARK, CMD_READ, 1)}, 1, ReplyKind::ReadData, 2));
    EXPECT_EQ(m_pProtocol->m_replyStatus, STATUS_FAILED);
    EXPECT_EQ(m_pProtocol->ReadBackCount(), 4u);
    // The good retry lands at offset 4, right after the first reply's bytes, because the failed
    // one added nothing.
    EXPECT_TRUE(Poll({ReadReply({0x81, 0xFE})}, 1, ReplyKind::ReadData, 2));
    EXPECT_EQ(ReadBack(*m_pProtocol), (Bytes{'1', '.', '0', '0', 0x81, 0xFE}));
    // Read-data replies are never answered.
    EXPECT_TRUE(m_out.m_sent.empty());

    m_pProtocol->ResetReadBack();
    EXPECT_EQ(m_pProtocol->ReadBackCount(), 0u);
}

TEST_F(PollRepliesTest, ReadDataWithoutItsMarkOrCountIsAFailedRead) {
    Init(true);
    m_pProtocol->m_replyStatus = STATUS_OK;
    // Byte 5 not 0x04: a failed read, never the status an earlier reply left.
    EXPECT_TRUE(Poll({ReadReply({1, 2}, 0x05)}, 1, ReplyKind::ReadData, 2));
    EXPECT_EQ(m_pProtocol->m_replyStatus, STATUS_FAILED);
    // Fewer bytes than asked.
    m_pProtocol->m_replyStatus = STATUS_OK;
    // Two data bytes answer a read of four, so the count mismatch fails the read and nothing is
    // appended.
    EXPECT_TRUE(Poll({ReadReply({1, 2})}, 1, ReplyKind::ReadData, 4));
    EXPECT_EQ(m_pProtocol->m_replyStatus, STATUS_FAILED);
    EXPECT_EQ(m_pProtocol->ReadBackCount(), 0u);
}

TEST_F(PollRepliesTest, ReadDataCutShortIsAFailedRead) {
    Init(true);
    // A 100-byte reply cut to 40 bytes loses its end, its CRC and its F7 while still starting as a
    // read-data reply.
    Bytes cut = ReadReply(Bytes(100, 7));
    cut.resize(40);
    EXPECT_TRUE(Poll({cut}, 1, ReplyKind::ReadData, 100));
    EXPECT_EQ(m_pProtocol->m_replyStatus, STATUS_FAILED);
    EXPECT_EQ(m_pProtocol->ReadBackCount(), 0u);
}

TEST_F(PollRepliesTest, ReadDataNeverRunsPastTheBuffer) {
    Init(true);
    const size_t nChunk = MAX_WRITE_LENGTH;
    const Bytes chunk(nChunk, 0x11);
    size_t nFilled = 0;
    // Fills whole MAX_WRITE_LENGTH chunks until less than one chunk of room is left in
    // READ_BACK_SIZE; nRoom is what remains and may be 0.
    while (READ_BACK_SIZE - nFilled >= nChunk) {
        ASSERT_TRUE(Poll({ReadReply(chunk)}, 1, ReplyKind::ReadData, nChunk));
        nFilled += nChunk;
    }
    const size_t nRoom = READ_BACK_SIZE - nFilled;
    ASSERT_EQ(m_pProtocol->ReadBackCount(), nFilled);

    // One byte more than the room must fail and write nothing, leaving the buffer's last byte at
    // 0.
    EXPECT_TRUE(Poll({ReadReply(Bytes(nRoom + 1, 0x22))}, 1, ReplyKind::ReadData, nRoom + 1));
    EXPECT_EQ(m_pProtocol->m_replyStatus, STATUS_FAILED);
    EXPECT_EQ(m_pProtocol->ReadBackCount(), nFilled);
    EXPECT_EQ(m_pProtocol->ReadBackData()[READ_BACK_SIZE - 1], 0x00);

    // An exact fit succeeds and fills the buffer to its last byte.
    EXPECT_TRUE(Poll({ReadReply(Bytes(nRoom, 0x33))}, 1, ReplyKind::ReadData, nRoom));
    EXPECT_EQ(m_pProtocol->m_replyStatus, 0);
    EXPECT_EQ(m_pProtocol->ReadBackCount(), READ_BACK_SIZE);
    EXPECT_EQ(m_pProtocol->ReadBackData()[READ_BACK_SIZE - 1], 0x33);
}

TEST_F(PollRepliesTest, TwoSendersNeverInterleave) {
    Init(false);
    const Bytes block(4096, 0x5A);
    // The worker sends 200 writes of 4096 bytes while this thread polls 200 pedal requests, each
    // answered with ACK_0, so both threads reach SendLong at the same time.
    std::thread worker([&] {
        for (int i = 0; i < 200; ++i)
            m_pProtocol->SendWrite(i * 4096u, block.data(), block.size());
    });
    for (int i = 0; i < 200; ++i) {
        m_in.Push({{0xF0, 0x7D, 0x00, MODEL, 0x01, 0xF7}});
        m_pProtocol->PollReplies();
    }
    worker.join();
    EXPECT_FALSE(m_out.m_bOverlapped);
    size_t nWrites = 0;
    for (const Bytes& sent : m_out.m_sent) {
        // Each write is 4700 bytes with its address at indexes 5 to 9; the addresses must come out
        // in send order, 0, 4096, 8192 and so on.
        if (sent.size() == 4700 && Join7(&sent[5], 5) == nWrites * 4096)
            ++nWrites;
        else
            EXPECT_EQ(sent, ACK_0);
    }
    EXPECT_EQ(nWrites, 200u);
}

namespace {

// STATUS_8 is a status reply carrying 8; the dispatch cases show that OK leaves status 0.
const Bytes STATUS_8 = {0xF0, 0x7D, 0x00, MODEL, 0x00, 0x08, 0xF7};
const Bytes OK = {0xF0, 0x7D, 0x00, MODEL, 0x02, 0xF7};

// A counting case: the requests owed before polling, the messages, whether the event fires, the
// status left, and how many replies stay owed or count as surplus.
struct CountCase {
    const char* pszName;
    int nOwed;
    std::vector<Bytes> incoming;
    bool bSignals;
    int nStatus;
    int nStillOwed;
    int nSurplus;
};

// With two replies owed, one reply answers the earlier send and leaves one owed; when both replies
// come, the later one's status is kept.
const CountCase COUNT_CASES[] = {
    {"NothingOwedIsDropped", 0, {STATUS_8}, false, UNTOUCHED, 0, 1},
    {"DuplicateIsDropped", 1, {OK, STATUS_8}, true, 0, 0, 1},
    {"AnswerToAnEarlierSendLeavesOneOwed", 2, {STATUS_8}, true, 8, 1, 0},
    {"LastAnswerDecides", 2, {STATUS_8, OK}, true, 0, 0, 0},
};

class CountTest : public PollRepliesTest, public ::testing::WithParamInterface<CountCase> {};

INSTANTIATE_TEST_SUITE_P(PollReplies, CountTest, ::testing::ValuesIn(COUNT_CASES),
                         [](const auto& info) { return std::string(info.param.pszName); });

} // namespace

TEST_P(CountTest, RepliesAreCountedAgainstSends) {
    const CountCase& c = GetParam();
    Init(false);
    EXPECT_EQ(Poll(c.incoming, c.nOwed), c.bSignals);
    EXPECT_EQ(m_pProtocol->m_replyStatus, c.nStatus);
    EXPECT_EQ(m_pProtocol->RepliesOwed(), c.nStillOwed);
    EXPECT_EQ(m_pProtocol->SurplusReplies(), c.nSurplus);
}

// A reply that came in before a send, still unpolled, never answers it.
TEST_F(PollRepliesTest, ReplyQueuedBeforeASendIsNotItsAnswer) {
    Init(false);
    // Because the send drains the queue first, OK counts as surplus and the event stays clear; the
    // STATUS_8 polled afterwards is the real answer.
    m_in.Push({OK});
    m_pProtocol->SendEndUpdate();
    EXPECT_FALSE(m_pProtocol->m_replyEvent.WaitFor(std::chrono::microseconds(0)));
    EXPECT_EQ(m_pProtocol->SurplusReplies(), 1);
    m_in.Push({STATUS_8});
    m_pProtocol->PollReplies();
    EXPECT_EQ(m_pProtocol->m_replyStatus, 8);
    EXPECT_EQ(m_pProtocol->RepliesOwed(), 0);
}

TEST_F(PollRepliesTest, WrittenOffRepliesNoLongerCount) {
    Init(false);
    m_pProtocol->SendEndUpdate();
    // After WriteOffReplies nothing is owed, so STATUS_8 becomes surplus and the event stays
    // clear.
    m_pProtocol->WriteOffReplies();
    EXPECT_FALSE(Poll({STATUS_8}, 0));
    EXPECT_EQ(m_pProtocol->SurplusReplies(), 1);
}

namespace {

// An identity reply with 0x7F in byte 2, and a read-data message whose bytes 5 and 6 are 0x00 and
// 0x02, naming a write rather than a read.
const Bytes IDENTITY = {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0x7D, MODEL, 0x00,
                        0x00, 0x00, 0x31, 0x30, 0x30, 0x30, 0xF7};
const Bytes READ_DATA_TO_A_WRITE = {0xF0, 0x7D, 0x00, MODEL, 0x60, 0x00, 0x02, 0xF7};

// A kind case: the request owed, the messages, whether the event fires, the status left and how
// many messages end up as surplus.
struct KindCase {
    const char* pszName;
    ReplyKind owed;
    std::vector<Bytes> incoming;
    bool bSignals;
    int nStatus;
    int nSurplus;
};

// A reply answers only a request of its kind; anything else is nobody's,
// however it lines up with the request in flight.
const KindCase KIND_CASES[] = {
    {"IdentityDuringAWrite", ReplyKind::Status, {IDENTITY}, false, UNTOUCHED, 1},
    {"IdentityBeforeTheRefusal", ReplyKind::Status, {IDENTITY, STATUS_8}, true, 8, 1},
    {"ReadDataToAWrite", ReplyKind::Status, {READ_DATA_TO_A_WRITE}, false, UNTOUCHED, 1},
    {"ReadDataBeforeTheRefusal", ReplyKind::Status, {READ_DATA_TO_A_WRITE, STATUS_8}, true, 8, 1},
    {"StatusToAnIdentityRequest", ReplyKind::Identity, {OK}, false, UNTOUCHED, 1},
    {"StatusToARead", ReplyKind::ReadData, {STATUS_8, OK}, false, UNTOUCHED, 2},
    {"ReadDataNamingAWriteToARead",
     ReplyKind::ReadData,
     {READ_DATA_TO_A_WRITE},
     false,
     UNTOUCHED,
     1},
};

class KindTest : public PollRepliesTest, public ::testing::WithParamInterface<KindCase> {};

INSTANTIATE_TEST_SUITE_P(PollReplies, KindTest, ::testing::ValuesIn(KIND_CASES),
                         [](const auto& info) { return std::string(info.param.pszName); });

} // namespace

TEST_P(KindTest, OnlyARequestOfItsKindIsAnswered) {
    const KindCase& c = GetParam();
    // Read-back is on, so read-data replies are handled; no message here draws an answer.
    Init(true);
    EXPECT_EQ(Poll(c.incoming, 1, c.owed), c.bSignals);
    EXPECT_EQ(m_pProtocol->m_replyStatus, c.nStatus);
    EXPECT_EQ(m_pProtocol->RepliesOwed(), c.bSignals ? 0 : 1);
    EXPECT_EQ(m_pProtocol->SurplusReplies(), c.nSurplus);
    // TakeSurplusReplies hands over the kept surplus messages and empties the list, so a second
    // call returns none.
    EXPECT_EQ(m_pProtocol->TakeSurplusReplies().size(), static_cast<size_t>(c.nSurplus));
    EXPECT_TRUE(m_pProtocol->TakeSurplusReplies().empty());
    EXPECT_TRUE(m_out.m_sent.empty());
}

// Replies owed for one kind of request are given up when another is sent: a
// late one can only be a stray.
TEST_F(PollRepliesTest, ARequestOfAnotherKindWritesOffWhatWasOwed) {
    Init(true);
    // SendWrite owes a status reply; SendRead then owes a read-data reply and gives up the status
    // one, so one reply is owed in all.
    m_pProtocol->SendWrite(0, OK.data(), 2);
    m_pProtocol->SendRead(0, 4);
    EXPECT_EQ(m_pProtocol->RepliesOwed(), 1);
    // STATUS_8 no longer matches anything owed, so it counts as status surplus while the read
    // stays owed.
    EXPECT_FALSE(Poll({STATUS_8}, 0));
    EXPECT_EQ(m_pProtocol->SurplusReplies(ReplyKind::Status), 1);
    EXPECT_EQ(m_pProtocol->RepliesOwed(), 1);
    // A pedal that floods the line keeps a bounded list for the log.
    m_in.Push(std::vector<Bytes>(100, STATUS_8));
    m_pProtocol->PollReplies();
    EXPECT_EQ(m_pProtocol->SurplusReplies(), 101);
    // The count keeps all 101 surplus replies, while the kept list is capped below 100.
    EXPECT_LT(m_pProtocol->TakeSurplusReplies().size(), 100u);
}
