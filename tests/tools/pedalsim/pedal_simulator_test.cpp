/*
 * Checks the simulated pedal message by message: Receive takes one host message and returns the
 * replies it causes, each with the delay before it leaves, and the tests compare those bytes with
 * the expected status, data or identity replies. Its flash starts at 0xFF, accepts writes only
 * after BeginUpdate, and is inspected with FlashAt. Faults added with AddFault pick messages by
 * command, address, skip and count, and then change, delay, hold, duplicate or drop the answer;
 * ParseSimFault builds them from text. The timing model adds link, flash and latency time to each
 * delay and to AccountedTime.
 */
#include "pedalsim/fault_text.h"
#include "pedalsim/pedal_simulator.h"
#include "protocol/crc32.h"
#include "protocol/seven_bit.h"
#include "protocol/sysex_messages.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;
using std::chrono::microseconds;

namespace {

constexpr uint8_t MODEL = 0x33;

// Builds the seven-byte status reply, with the model byte at [3] and the status at [5]; OK is the
// six-byte reply a good write gets.
Bytes Status(uint8_t nStatus, uint8_t nModel = MODEL) {
    return {0xF0, 0x7D, 0x00, nModel, 0x00, nStatus, 0xF7};
}
const Bytes OK = {0xF0, 0x7D, 0x00, MODEL, 0x02, 0xF7};

class PedalSimulatorTest : public ::testing::Test {
protected:
    // The bytes of the single reply, or empty when there is none.
    Bytes Send(const Bytes& message) {
        std::vector<CSimReply> replies = m_sim.Receive(message);
        // Every test that goes through Send expects at most one reply; those that expect more call
        // m_sim.Receive directly.
        EXPECT_LE(replies.size(), 1u);
        return replies.empty() ? Bytes() : replies[0].bytes;
    }
    Bytes Write(uint32_t nAddress, const Bytes& data) {
        return Send(MakeWrite(MODEL, nAddress, data.data(), data.size()));
    }
    Bytes FlashAt(uint32_t nAddress, size_t nLength) const {
        return Bytes(m_sim.Flash().begin() + nAddress, m_sim.Flash().begin() + nAddress + nLength);
    }

    CPedalSimulator m_sim{MODEL};
    // One 4096-byte block of 0x5C; 0x5C and 0xA3 share no set bits, which the NOR test relies on.
    const Bytes m_block = Bytes(4096, 0x5C);
};

} // namespace

TEST_F(PedalSimulatorTest, IdentifiesAndEntersUpdateMode) {
    Bytes identity = Send(MakeIdentityRequest());
    ASSERT_EQ(identity.size(), 15u);
    EXPECT_EQ(identity[4], IDENTITY_REPLY);
    EXPECT_EQ(identity[6], MODEL);

    // Writes are refused with STATUS_FAILED until a BeginUpdate has been accepted.
    EXPECT_EQ(Write(0, m_block), Status(STATUS_FAILED));
    m_sim.SetUpdateMode(false);
    // With update mode off, BeginUpdate is answered but refused, and Updating stays false.
    EXPECT_EQ(Send(MakeBeginUpdate(MODEL)), Status(STATUS_NOT_UPDATE_MODE));
    EXPECT_FALSE(m_sim.Updating());
    m_sim.SetUpdateMode(true);
    EXPECT_EQ(Send(MakeBeginUpdate(MODEL)), Status(0));
    EXPECT_TRUE(m_sim.Updating());
    // Maker messages for another model go unanswered.
    EXPECT_EQ(Send(MakeBeginUpdate(0x34)), Bytes());

    // EndUpdate answers with the status set here, 5 in this case, and leaves update mode.
    m_sim.SetEndUpdateStatus(5);
    EXPECT_EQ(Send(MakeEndUpdate(MODEL)), Status(5));
    EXPECT_FALSE(m_sim.Updating());
}

TEST_F(PedalSimulatorTest, FlashBehavesLikeNor) {
    Send(MakeBeginUpdate(MODEL));
    // Unwritten flash reads 0xFF, as erased NOR does.
    EXPECT_EQ(FlashAt(0x1000, 4), Bytes(4, 0xFF));
    EXPECT_EQ(Write(0x1000, m_block), OK);
    EXPECT_EQ(FlashAt(0x1000, 4096), m_block);
    // The same bytes again program nothing new; other bytes need an erase.
    EXPECT_EQ(Write(0x1000, m_block), OK);
    // 0xA3 needs bits set that 0x5C cleared, and only an erase sets them again, so this write
    // fails with a flash-write error.
    EXPECT_EQ(Write(0x1000, Bytes(4096, 0xA3)), Status(STATUS_FLASH_WRITE_ERROR));
    EXPECT_EQ(Send(MakeErase(MODEL, 0x1000, 0x1000)), Status(0));
    EXPECT_EQ(FlashAt(0x1000, 4096), Bytes(4096, 0xFF));
    EXPECT_EQ(Write(0x1000, Bytes(4096, 0xA3)), OK);

    // A 4096-byte write that starts 2048 bytes before the end runs 2048 bytes past it. An erase of
    // 0x2000 that starts 0x1000 before the end runs 0x1000 past it. The two fail with different
    // statuses.
    EXPECT_EQ(Write(SIM_FLASH_SIZE - 2048, m_block), Status(STATUS_FLASH_WRITE_ERROR));
    EXPECT_EQ(Send(MakeErase(MODEL, SIM_FLASH_SIZE - 0x1000, 0x2000)), Status(STATUS_FAILED));
}

TEST_F(PedalSimulatorTest, ChecksEveryBlock) {
    Send(MakeBeginUpdate(MODEL));
    Bytes message = MakeWrite(MODEL, 0x2000, m_block.data(), m_block.size());
    // Flipping one bit inside the packed data makes the CRC disagree; dropping the last byte,
    // next, fails the same check.
    message[100] ^= 0x01;
    EXPECT_EQ(Send(message), Status(STATUS_CRC_ERROR));
    message.pop_back();
    EXPECT_EQ(Send(message), Status(STATUS_CRC_ERROR));
    EXPECT_EQ(FlashAt(0x2000, 4096), Bytes(4096, 0xFF));
    // Three messages: BeginUpdate and both bad writes. A bad write is still logged with its
    // address and size, yet nothing reaches the flash.
    EXPECT_EQ(m_sim.Received().size(), 3u);
    EXPECT_EQ(m_sim.Received()[1].command, HostCommand::Write);
    EXPECT_EQ(m_sim.Received()[1].nAddress, 0x2000u);
    EXPECT_EQ(m_sim.Received()[1].nSize, 4096u);
}

TEST_F(PedalSimulatorTest, ReadsFlashBack) {
    Bytes version = {'1', '.', '0', '0'};
    m_sim.LoadFlash(0x22FFC, version.data(), version.size());
    Send(MakeBeginUpdate(MODEL));
    Bytes reply = Send(MakeRead(MODEL, 0x22FFC, 4));
    // 22 bytes: 11 before the data, four data bytes packed into five seven-bit bytes, a five-byte
    // CRC and the end byte.
    ASSERT_EQ(reply.size(), 11u + 5 + 5 + 1);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 7),
              (Bytes{0xF0, 0x7D, 0x00, MODEL, RPL_READ_DATA, READ_DATA_MARK, CMD_READ}));
    // The length sits in two seven-bit bytes at [9]; the CRC at [16] is computed over the unpacked
    // data.
    EXPECT_EQ(Join7(&reply[9], 2), 4u);
    Bytes data(4);
    Unpack7(&reply[11], 5, data.data());
    EXPECT_EQ(data, version);
    EXPECT_EQ(Join7(&reply[16], 5), UpdateCrc32(version.data(), 4));
}

TEST_F(PedalSimulatorTest, FaultsHitTheChosenMessages) {
    CSimFault crc;
    crc.command = HostCommand::Write;
    crc.nAddress = 0x3000;
    crc.nSkip = 1;
    crc.nTimes = 2;
    crc.status = STATUS_CRC_ERROR;
    m_sim.AddFault(crc);
    Send(MakeBeginUpdate(MODEL));
    // 0x4000 does not match the fault's address, so it does not count toward the skip. Of the
    // 0x3000 writes, the first is skipped, the next two get the forced CRC error, and the fourth
    // is answered normally again.
    EXPECT_EQ(Write(0x4000, m_block), OK);
    EXPECT_EQ(Write(0x3000, m_block), OK);
    EXPECT_EQ(Write(0x3000, m_block), Status(STATUS_CRC_ERROR));
    EXPECT_EQ(Write(0x3000, m_block), Status(STATUS_CRC_ERROR));
    EXPECT_EQ(Write(0x3000, m_block), OK);

    // A forced status leaves the flash as it was.
    CSimFault flash;
    flash.command = HostCommand::Write;
    flash.status = STATUS_FLASH_WRITE_ERROR;
    // This fault sets no address, and it hits the write at 0x5000.
    m_sim.AddFault(flash);
    EXPECT_EQ(Write(0x5000, m_block), Status(STATUS_FLASH_WRITE_ERROR));
    EXPECT_EQ(FlashAt(0x5000, 4), Bytes(4, 0xFF));

    CSimFault drop;
    drop.command = HostCommand::Erase;
    drop.bDrop = true;
    m_sim.AddFault(drop);
    // The answer is dropped, yet the erase is done: 0x3000, written above, reads 0xFF again.
    EXPECT_EQ(Send(MakeErase(MODEL, 0x3000, 0x1000)), Bytes());
    EXPECT_EQ(FlashAt(0x3000, 4), Bytes(4, 0xFF));

    CSimFault other;
    other.command = HostCommand::Erase;
    other.modelByte = 0x21;
    m_sim.AddFault(other);
    // The reply carries 0x21 in place of the model byte; the next erase is answered normally
    // because the fault no longer applies.
    EXPECT_EQ(Send(MakeErase(MODEL, 0x3000, 0x1000)), Status(0, 0x21));
    EXPECT_EQ(Send(MakeErase(MODEL, 0x3000, 0x1000)), Status(0));
}

TEST_F(PedalSimulatorTest, RequestsAndDelaysComeWithTheAnswer) {
    CSimFault late;
    late.command = HostCommand::IdentityRequest;
    late.delay = microseconds(2500);
    // requestFirst comes out as its own reply ahead of the identity reply, and the identity reply
    // carries the fault's delay.
    late.requestFirst = m_sim.MakeRequest(0x04);
    m_sim.AddFault(late);
    std::vector<CSimReply> replies = m_sim.Receive(MakeIdentityRequest());
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].bytes, (Bytes{0xF0, 0x7D, 0x00, MODEL, 0x04, 0xF7}));
    EXPECT_EQ(replies[1].bytes[4], IDENTITY_REPLY);
    EXPECT_EQ(replies[1].delay, microseconds(2500));

    // An identity answered by a status reply that carries model byte 0.
    CSimFault refused;
    refused.command = HostCommand::IdentityRequest;
    refused.status = 9;
    refused.modelByte = 0;
    m_sim.AddFault(refused);
    // The first identity fault no longer applies, so this request meets the second one and gets a
    // single status reply.
    EXPECT_EQ(Send(MakeIdentityRequest()), Status(9, 0));
}

TEST_F(PedalSimulatorTest, TimingModelAddsLinkAndFlashTime) {
    CSimTiming timing;
    // At 1000 bytes a second, each byte on the link costs 1000 µs, counted for both the message
    // and its answer.
    timing.dLinkBytesPerSecond = 1000;
    timing.eraseSector = microseconds(100);
    timing.programPage = microseconds(700);
    timing.replyLatency = microseconds(50);
    m_sim.SetTiming(timing);
    Send(MakeBeginUpdate(MODEL));
    const microseconds begin = m_sim.AccountedTime();
    // 13 link bytes, the begin message plus its seven-byte status answer, give 13000 µs, plus the
    // 50 µs latency.
    EXPECT_EQ(begin, microseconds(13000 + 50));
    // A 16-byte erase of three sectors, a 7-byte answer.
    EXPECT_EQ(m_sim.Receive(MakeErase(MODEL, 0, 0x3000))[0].delay, microseconds(23000 + 300 + 50));
    // A 4700-byte write of 16 pages, a 6-byte answer; a part page costs a whole one.
    std::vector<uint8_t> write = MakeWrite(MODEL, 0x1000, m_block.data(), m_block.size());
    // 4096 data bytes take 586 more in seven-bit form, and the message adds 18, which makes 4700.
    // The 4096 bytes are 16 pages at 700 µs each.
    EXPECT_EQ(m_sim.Receive(write)[0].delay, microseconds(4706000 + 16 * 700 + 50));
    // 257 bytes take 37 more in seven-bit form (257/7 rounded up). They fill one 256-byte page and
    // one byte of the next, which is billed as two pages.
    write = MakeWrite(MODEL, 0x2000, m_block.data(), 257);
    EXPECT_EQ(m_sim.Receive(write)[0].delay,
              microseconds((18 + 257 + 37 + 6) * 1000 + 2 * 700 + 50));
    // Every answer's delay is accounted for.
    EXPECT_EQ(m_sim.AccountedTime() - begin, microseconds(23350 + 4717250 + 319450));
}

// A held answer leaves with the answers of the message that releases it,
// before them; a duplicate leaves twice, the copy later.
TEST_F(PedalSimulatorTest, HeldAndDuplicatedAnswers) {
    Send(MakeBeginUpdate(MODEL));
    CSimFault late;
    // No command is set, so the hold applies to the write at address 0; BeginUpdate was answered
    // before the faults were added.
    late.nAddress = 0;
    late.nHold = 2;
    m_sim.AddFault(late);
    CSimFault twice;
    twice.nAddress = 0x1000;
    twice.bDuplicate = true;
    // The copy leaves duplicateDelay after the first answer: 100 + 15000 = 15100 µs.
    twice.duplicateDelay = microseconds(15000);
    twice.delay = microseconds(100);
    twice.status = STATUS_CRC_ERROR;
    m_sim.AddFault(twice);

    // The held write gets no answer yet.
    EXPECT_TRUE(m_sim.Receive(MakeWrite(MODEL, 0, m_block.data(), m_block.size())).empty());
    std::vector<CSimReply> replies =
        m_sim.Receive(MakeWrite(MODEL, 0x1000, m_block.data(), m_block.size()));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].bytes, Status(STATUS_CRC_ERROR));
    EXPECT_EQ(replies[0].delay, microseconds(100));
    EXPECT_EQ(replies[1].bytes, Status(STATUS_CRC_ERROR));
    EXPECT_EQ(replies[1].delay, microseconds(15100));
    // Released by the second message after it, ahead of that one's answer.
    replies = m_sim.Receive(MakeWrite(MODEL, 0x2000, m_block.data(), m_block.size()));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].bytes, OK);
    EXPECT_EQ(replies[1].bytes, OK);
    // The held write was carried out, while the forced CRC error kept 0x1000 erased.
    EXPECT_EQ(FlashAt(0, 4096), m_block);
    EXPECT_EQ(FlashAt(0x1000, 1), Bytes{0xFF});
}

// Strays of the kinds a confused or shared pedal sends: an identity reply
// nobody asked for, a read-data reply to a write it refused.
TEST_F(PedalSimulatorTest, StrayRepliesOfOtherKinds) {
    Send(MakeBeginUpdate(MODEL));
    CSimFault identity;
    identity.nAddress = 0;
    // identity-first combines with a status: an unasked identity reply comes first, then the
    // forced status, and the write is not done.
    identity.bIdentityFirst = true;
    identity.status = STATUS_CRC_ERROR;
    m_sim.AddFault(identity);
    CSimFault readData;
    readData.nAddress = 0x1000;
    readData.bReadDataAnswer = true;
    m_sim.AddFault(readData);

    std::vector<CSimReply> replies =
        m_sim.Receive(MakeWrite(MODEL, 0, m_block.data(), m_block.size()));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].bytes, m_sim.IdentityReply());
    EXPECT_EQ(replies[1].bytes, Status(STATUS_CRC_ERROR));
    // The read-data answer comes where the status would be, and the write at 0x1000 is not done
    // either.
    EXPECT_EQ(Write(0x1000, m_block), (Bytes{0xF0, 0x7D, 0x00, MODEL, 0x60, 0x00, 0x02, 0xF7}));
    EXPECT_EQ(FlashAt(0, 1), Bytes{0xFF});
    EXPECT_EQ(FlashAt(0x1000, 1), Bytes{0xFF});
}

// Any region of the flash reads back, in update mode or not.
TEST_F(PedalSimulatorTest, ReadsAnyRegion) {
    // Loaded without any BeginUpdate, since reads need no update mode.
    m_sim.LoadFlash(0x3FFFFC, m_block.data(), 4);
    Bytes reply = Send(MakeRead(MODEL, 0x3FFFFC, 4));
    ASSERT_EQ(reply.size(), 11u + 5 + 5 + 1);
    EXPECT_EQ(reply[4], RPL_READ_DATA);
    EXPECT_EQ(Join7(&reply[9], 2), 4u);
    // The 4-byte read ends at 0x400000; eight bytes would run four past it and are refused.
    EXPECT_EQ(Send(MakeRead(MODEL, 0x3FFFFC, 8)), Status(STATUS_FAILED));
}

// A pedal that cannot be verified, and one whose flash reads back wrong at
// one address: the checksum matches the wrong byte, as a real read's would.
TEST_F(PedalSimulatorTest, RefusedReadsAndWrongBytes) {
    // The limit is an end address: 0x22FFC + 4 = 0x23000 is allowed, and one byte more is refused.
    m_sim.SetReadLimit(0x23000);
    EXPECT_EQ(Send(MakeRead(MODEL, 0x22FFC, 4))[4], RPL_READ_DATA);
    EXPECT_EQ(Send(MakeRead(MODEL, 0x22FFC, 5)), Status(STATUS_FAILED));
    m_sim.SetReadLimit(SIM_FLASH_SIZE);
    // Only the reply is wrong at 0x1001; the stored byte stays 0xFF.
    m_sim.SetWrongReadAt(0x1001);
    const Bytes reply = Send(MakeRead(MODEL, 0x1000, 3));
    Bytes data(3);
    // Three data bytes take four seven-bit bytes, so the CRC starts at [15].
    Unpack7(&reply[11], 4, data.data());
    EXPECT_EQ(data, (Bytes{0xFF, 0x00, 0xFF}));
    EXPECT_EQ(Join7(&reply[15], 5), UpdateCrc32(data.data(), 3));
    EXPECT_EQ(FlashAt(0x1001, 1), Bytes{0xFF});
}

namespace {

// One parse case: the text, whether it is accepted, and the fields expected when it is.
struct FaultTextCase {
    const char* pszText;
    bool bValid;
    HostCommand command;
    int64_t nAddress;
    int nSkip;
    int nTimes;
};

// An address of -1 means none was given and times -1 means always; without options, skip is 0 and
// times is 1. The refused texts cover an unknown command, addresses of 0x400000 and below zero,
// status 128, hold 0, a negative duplicate, a value on drop, no value on skip, and an empty
// option.
const FaultTextCase FAULT_TEXTS[] = {
    {"write@0x800,status=8", true, HostCommand::Write, 0x800, 0, 1},
    {"write,duplicate=12.5,times=always", true, HostCommand::Write, -1, 0, -1},
    {"write@4096,hold=2,skip=3,times=2", true, HostCommand::Write, 4096, 3, 2},
    {"identity,delay=5", true, HostCommand::IdentityRequest, -1, 0, 1},
    {"erase,drop", true, HostCommand::Erase, -1, 0, 1},
    {"write,identity-first,read-data,model=0x21", true, HostCommand::Write, -1, 0, 1},
    {"flash@0", false, HostCommand::Write, -1, 0, 1},
    {"write@0x400000", false, HostCommand::Write, -1, 0, 1},
    {"write@-1", false, HostCommand::Write, -1, 0, 1},
    {"write,status=128", false, HostCommand::Write, -1, 0, 1},
    {"write,hold=0", false, HostCommand::Write, -1, 0, 1},
    {"write,duplicate=-3", false, HostCommand::Write, -1, 0, 1},
    {"write,drop=1", false, HostCommand::Write, -1, 0, 1},
    {"write,skip", false, HostCommand::Write, -1, 0, 1},
    {"write,", false, HostCommand::Write, -1, 0, 1},
};

} // namespace

TEST(SimFaultText, ReadsEveryOptionAndRefusesTheRest) {
    for (const FaultTextCase& c : FAULT_TEXTS) {
        SCOPED_TRACE(c.pszText);
        CSimFault fault;
        std::string strError;
        ASSERT_EQ(ParseSimFault(c.pszText, fault, strError), c.bValid);
        if (!c.bValid) {
            // Each refusal quotes the text it was given.
            EXPECT_NE(strError.find(c.pszText), std::string::npos) << strError;
            continue;
        }
        EXPECT_EQ(fault.command, c.command);
        EXPECT_EQ(fault.nAddress, c.nAddress);
        EXPECT_EQ(fault.nSkip, c.nSkip);
        EXPECT_EQ(fault.nTimes, c.nTimes);
    }
    CSimFault fault;
    std::string strError;
    // All options at once. duplicate and delay are read in milliseconds, fractions allowed, so
    // 12.5 becomes 12500 µs.
    ASSERT_TRUE(ParseSimFault("write,duplicate=12.5,hold=2,status=3,delay=1,identity-first,"
                              "read-data,model=0x21,drop",
                              fault, strError));
    EXPECT_TRUE(fault.bDuplicate);
    EXPECT_EQ(fault.duplicateDelay, microseconds(12500));
    EXPECT_EQ(fault.nHold, 2);
    EXPECT_EQ(fault.status, 3);
    EXPECT_EQ(fault.delay, microseconds(1000));
    EXPECT_TRUE(fault.bIdentityFirst && fault.bReadDataAnswer && fault.bDrop);
    EXPECT_EQ(fault.modelByte, 0x21);
}

TEST(SimTimingPreset, SlowAndFast) {
    CSimTiming timing;
    // A preset overwrites the link rate and flash times; an unknown name returns false.
    ASSERT_TRUE(SimTimingPreset("slow", timing));
    EXPECT_EQ(timing.dLinkBytesPerSecond, 75000);
    EXPECT_EQ(timing.eraseSector, microseconds(30000));
    EXPECT_EQ(timing.programPage, microseconds(700));
    ASSERT_TRUE(SimTimingPreset("fast", timing));
    EXPECT_EQ(timing.dLinkBytesPerSecond, 825000);
    EXPECT_FALSE(SimTimingPreset("medium", timing));
}
