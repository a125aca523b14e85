#include "pedalsim/pedal_simulator.h"
#include "protocol/crc32.h"
#include "protocol/seven_bit.h"
#include "protocol/sysex_messages.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;
using std::chrono::microseconds;

namespace {

constexpr uint8_t MODEL = 0x33;

Bytes Status(uint8_t nStatus, uint8_t nModel = MODEL) {
    return {0xF0, 0x7D, 0x00, nModel, 0x00, nStatus, 0xF7};
}
const Bytes OK = {0xF0, 0x7D, 0x00, MODEL, 0x02, 0xF7};

class PedalSimulatorTest : public ::testing::Test {
protected:
    // The bytes of the single reply, or empty when there is none.
    Bytes Send(const Bytes& message) {
        std::vector<CSimReply> replies = m_sim.Receive(message);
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
    const Bytes m_block = Bytes(4096, 0x5C);
};

} // namespace

TEST_F(PedalSimulatorTest, IdentifiesAndEntersUpdateMode) {
    Bytes identity = Send(MakeIdentityRequest());
    ASSERT_EQ(identity.size(), 15u);
    EXPECT_EQ(identity[4], IDENTITY_REPLY);
    EXPECT_EQ(identity[6], MODEL);

    EXPECT_EQ(Write(0, m_block), Status(STATUS_FAILED));
    m_sim.SetUpdateMode(false);
    EXPECT_EQ(Send(MakeBeginUpdate(MODEL)), Status(STATUS_NOT_UPDATE_MODE));
    EXPECT_FALSE(m_sim.Updating());
    m_sim.SetUpdateMode(true);
    EXPECT_EQ(Send(MakeBeginUpdate(MODEL)), Status(0));
    EXPECT_TRUE(m_sim.Updating());
    // Maker messages for another model go unanswered.
    EXPECT_EQ(Send(MakeBeginUpdate(0x34)), Bytes());

    m_sim.SetEndUpdateStatus(5);
    EXPECT_EQ(Send(MakeEndUpdate(MODEL)), Status(5));
    EXPECT_FALSE(m_sim.Updating());
}

TEST_F(PedalSimulatorTest, FlashBehavesLikeNor) {
    Send(MakeBeginUpdate(MODEL));
    EXPECT_EQ(FlashAt(0x1000, 4), Bytes(4, 0xFF));
    EXPECT_EQ(Write(0x1000, m_block), OK);
    EXPECT_EQ(FlashAt(0x1000, 4096), m_block);
    // The same bytes again program nothing new; other bytes need an erase.
    EXPECT_EQ(Write(0x1000, m_block), OK);
    EXPECT_EQ(Write(0x1000, Bytes(4096, 0xA3)), Status(STATUS_FLASH_WRITE_ERROR));
    EXPECT_EQ(Send(MakeErase(MODEL, 0x1000, 0x1000)), Status(0));
    EXPECT_EQ(FlashAt(0x1000, 4096), Bytes(4096, 0xFF));
    EXPECT_EQ(Write(0x1000, Bytes(4096, 0xA3)), OK);

    EXPECT_EQ(Write(SIM_FLASH_SIZE - 2048, m_block), Status(STATUS_FLASH_WRITE_ERROR));
    EXPECT_EQ(Send(MakeErase(MODEL, SIM_FLASH_SIZE - 0x1000, 0x2000)), Status(STATUS_FAILED));
}

TEST_F(PedalSimulatorTest, ChecksEveryBlock) {
    Send(MakeBeginUpdate(MODEL));
    Bytes message = MakeWrite(MODEL, 0x2000, m_block.data(), m_block.size());
    message[100] ^= 0x01;
    EXPECT_EQ(Send(message), Status(STATUS_CRC_ERROR));
    message.pop_back();
    EXPECT_EQ(Send(message), Status(STATUS_CRC_ERROR));
    EXPECT_EQ(FlashAt(0x2000, 4096), Bytes(4096, 0xFF));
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
    ASSERT_EQ(reply.size(), 11u + 5 + 5 + 1);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 7),
              (Bytes{0xF0, 0x7D, 0x00, MODEL, RPL_READ_DATA, READ_DATA_MARK, CMD_READ}));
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
    EXPECT_EQ(Write(0x4000, m_block), OK);
    EXPECT_EQ(Write(0x3000, m_block), OK);
    EXPECT_EQ(Write(0x3000, m_block), Status(STATUS_CRC_ERROR));
    EXPECT_EQ(Write(0x3000, m_block), Status(STATUS_CRC_ERROR));
    EXPECT_EQ(Write(0x3000, m_block), OK);

    // A forced status leaves the flash as it was.
    CSimFault flash;
    flash.command = HostCommand::Write;
    flash.status = STATUS_FLASH_WRITE_ERROR;
    m_sim.AddFault(flash);
    EXPECT_EQ(Write(0x5000, m_block), Status(STATUS_FLASH_WRITE_ERROR));
    EXPECT_EQ(FlashAt(0x5000, 4), Bytes(4, 0xFF));

    CSimFault drop;
    drop.command = HostCommand::Erase;
    drop.bDrop = true;
    m_sim.AddFault(drop);
    EXPECT_EQ(Send(MakeErase(MODEL, 0x3000, 0x1000)), Bytes());
    EXPECT_EQ(FlashAt(0x3000, 4), Bytes(4, 0xFF));

    CSimFault other;
    other.command = HostCommand::Erase;
    other.modelByte = 0x21;
    m_sim.AddFault(other);
    EXPECT_EQ(Send(MakeErase(MODEL, 0x3000, 0x1000)), Status(0, 0x21));
    EXPECT_EQ(Send(MakeErase(MODEL, 0x3000, 0x1000)), Status(0));
}

TEST_F(PedalSimulatorTest, RequestsAndDelaysComeWithTheAnswer) {
    CSimFault late;
    late.command = HostCommand::IdentityRequest;
    late.delay = microseconds(2500);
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
    EXPECT_EQ(Send(MakeIdentityRequest()), Status(9, 0));
}

TEST_F(PedalSimulatorTest, TimingModelAddsLinkAndFlashTime) {
    CSimTiming timing;
    timing.dLinkBytesPerSecond = 1000;
    timing.eraseSector = microseconds(100);
    timing.programPage = microseconds(700);
    timing.replyLatency = microseconds(50);
    m_sim.SetTiming(timing);
    Send(MakeBeginUpdate(MODEL));
    const microseconds begin = m_sim.AccountedTime();
    EXPECT_EQ(begin, microseconds(13000 + 50));
    // A 16-byte erase of three sectors, a 7-byte answer.
    EXPECT_EQ(m_sim.Receive(MakeErase(MODEL, 0, 0x3000))[0].delay, microseconds(23000 + 300 + 50));
    // A 4700-byte write of 16 pages, a 6-byte answer; a part page costs a whole one.
    std::vector<uint8_t> write = MakeWrite(MODEL, 0x1000, m_block.data(), m_block.size());
    EXPECT_EQ(m_sim.Receive(write)[0].delay, microseconds(4706000 + 16 * 700 + 50));
    write = MakeWrite(MODEL, 0x2000, m_block.data(), 257);
    EXPECT_EQ(m_sim.Receive(write)[0].delay,
              microseconds((18 + 257 + 37 + 6) * 1000 + 2 * 700 + 50));
    // Every answer's delay is accounted for.
    EXPECT_EQ(m_sim.AccountedTime() - begin, microseconds(23350 + 4717250 + 319450));
}

// The late answer leaves with the next message's answers, before them; a
// duplicate leaves twice.
TEST_F(PedalSimulatorTest, HeldAndDuplicatedAnswers) {
    Send(MakeBeginUpdate(MODEL));
    CSimFault late;
    late.nAddress = 0;
    late.bHoldUntilNext = true;
    m_sim.AddFault(late);
    CSimFault twice;
    twice.nAddress = 0x1000;
    twice.bDuplicate = true;
    twice.status = STATUS_CRC_ERROR;
    m_sim.AddFault(twice);

    EXPECT_TRUE(m_sim.Receive(MakeWrite(MODEL, 0, m_block.data(), m_block.size())).empty());
    std::vector<CSimReply> replies =
        m_sim.Receive(MakeWrite(MODEL, 0x1000, m_block.data(), m_block.size()));
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].bytes, OK);
    EXPECT_EQ(replies[1].bytes, Status(STATUS_CRC_ERROR));
    EXPECT_EQ(replies[2].bytes, Status(STATUS_CRC_ERROR));
    EXPECT_EQ(FlashAt(0, 4096), m_block);
    EXPECT_EQ(FlashAt(0x1000, 1), Bytes{0xFF});
}

TEST(SimTimingPreset, SlowAndFast) {
    CSimTiming timing;
    ASSERT_TRUE(SimTimingPreset("slow", timing));
    EXPECT_EQ(timing.dLinkBytesPerSecond, 75000);
    EXPECT_EQ(timing.eraseSector, microseconds(30000));
    EXPECT_EQ(timing.programPage, microseconds(700));
    ASSERT_TRUE(SimTimingPreset("fast", timing));
    EXPECT_EQ(timing.dLinkBytesPerSecond, 825000);
    EXPECT_FALSE(SimTimingPreset("medium", timing));
}
