/*
 * Runs whole simulated updates through CEngineRig while the pedal simulator injects faults. Each
 * test adds CSimFault entries to rig.m_sim, calls Execute and then Finish, and reads the outcome
 * from four places: the view's statuses and messages, the log lines, the host messages the
 * simulator received, and the calls recorded on the rig's clock. Write faults pick a block by its
 * address, and a run of that block's sends by skip and count. One test shows where the riding out
 * stops: a seventh failed send of one block ends the update.
 */
#include "engine_rig.h"
#include "protocol/sysex_messages.h"

#include <gtest/gtest.h>

#include <functional>

// Faults the engine rides out: the update still completes and the flash holds
// every image.
namespace {

using Strings = std::vector<std::string>;

// Short enough for a few write time-outs, long enough for the other waits.
constexpr double FACTOR = 0.01;
// The second block of PX-30's first write step, and of Q's.
constexpr uint32_t PX_BLOCK = 0x800;
constexpr uint32_t Q_BLOCK = 0x3FD000;

// Faults nTimes sends of the write at nAddress, starting after the first nSkip of them; for
// example, skip 3 with times 3 hits the fourth to sixth sends. The tests pass -1 for nTimes where
// every later send is to fail.
CSimFault WriteFault(uint32_t nAddress, int nSkip, int nTimes) {
    CSimFault fault;
    fault.command = HostCommand::Write;
    fault.nAddress = nAddress;
    fault.nSkip = nSkip;
    fault.nTimes = nTimes;
    return fault;
}

// Keeps the received writes at one address in their order, so a test can count a block's sends,
// resends included, and compare their bytes.
std::vector<CHostMessage> WritesAt(const CEngineRig& rig, uint32_t nAddress) {
    std::vector<CHostMessage> writes;
    for (const CHostMessage& m : rig.Received(HostCommand::Write)) {
        if (m.nAddress == nAddress)
            writes.push_back(m);
    }
    return writes;
}

// What every completing test requires: no message for the user, the completion text as the last
// status, and a simulated flash equal to the rig's expected image.
void ExpectCompleted(const CEngineRig& rig) {
    EXPECT_TRUE(rig.m_view.Messages().empty());
    EXPECT_EQ(rig.m_view.m_statuses.back(), "Version update completed.");
    EXPECT_TRUE(rig.m_sim.Flash() == rig.ExpectedFlash());
}

size_t Count(const Strings& calls, const std::string& call) {
    return std::count(calls.begin(), calls.end(), call);
}

} // namespace

// Erase error replies leave no log line, and the six of them bring exactly six 100 ms sleeps.
TEST(Recovery, EraseSucceedsAfterSixErrorReplies) {
    CEngineRig rig(UpdaterBuild::Px30, FACTOR);
    CSimFault errors;
    errors.command = HostCommand::Erase;
    errors.nTimes = 6;
    errors.status = 4;
    rig.m_sim.AddFault(errors);
    rig.Execute();
    rig.Finish();
    ExpectCompleted(rig);
    EXPECT_EQ(Trace(rig).substr(0, 18), "I B E*8 W*128 E W*");
    EXPECT_TRUE(rig.LogLines().empty());
    EXPECT_EQ(Count(rig.m_clock.Calls(), "sleep 100"), 6u);
}

namespace {

// One way to spoil the first send of a block: the function edits a fault that WriteFault made for
// that send alone, and may widen it, as the CRC case does with three times.
struct ResendCase {
    const char* pszName;
    UpdaterBuild build;
    uint32_t nAddress;
    std::function<void(CSimFault&)> fault;
    // Sends of the block in all.
    size_t nSends;
    Strings logLines;
};

const ResendCase RESENDS[] = {
    {"CrcErrorsLoggedEach", UpdaterBuild::Px30, PX_BLOCK,
     [](CSimFault& f) {
         // Three failed sends, each one logged, then the good one: four sends and three pauses.
         f.status = STATUS_CRC_ERROR;
         f.nTimes = 3;
     },
     4, Strings(3, "(CRC)Transfer error occurred.")},
    {"FlashWriteErrorPx", UpdaterBuild::Px20, PX_BLOCK,
     [](CSimFault& f) { f.status = STATUS_FLASH_WRITE_ERROR; }, 2,
     Strings{"(Flash Write)Transfer error occurred."}},
    {"FlashWriteErrorQ", UpdaterBuild::Q2P, Q_BLOCK,
     [](CSimFault& f) { f.status = STATUS_FLASH_WRITE_ERROR; }, 2, Strings{}},
    {"ReplyForAnotherModel", UpdaterBuild::Q1, Q_BLOCK, [](CSimFault& f) { f.modelByte = 0x33; }, 2,
     Strings{}},
    // Past the wait: it comes just before the resend's.
    {"LateReply", UpdaterBuild::Px10, PX_BLOCK, [](CSimFault& f) { f.nHold = 1; }, 2, Strings{}},
};

class Resend : public ::testing::TestWithParam<ResendCase> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Recovery, Resend, ::testing::ValuesIn(RESENDS),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Each failed send of a block is followed by a 100 ms pause and the same bytes
// to the same address.
TEST_P(Resend, SendsTheSameBlockAgain) {
    const ResendCase& c = GetParam();
    CEngineRig rig(c.build, FACTOR);
    // Only the first send fails, unless the case's function raises nTimes.
    CSimFault fault = WriteFault(c.nAddress, 0, 1);
    c.fault(fault);
    rig.m_sim.AddFault(fault);
    rig.Execute();
    rig.Finish();
    ExpectCompleted(rig);
    EXPECT_EQ(rig.LogLines(), c.logLines);
    std::vector<CHostMessage> sends = WritesAt(rig, c.nAddress);
    ASSERT_EQ(sends.size(), c.nSends);
    for (const CHostMessage& m : sends)
        EXPECT_EQ(m.bytes, sends[0].bytes);
    Strings calls = rig.m_clock.Calls();
    // The first pause must come straight after the 1000 ms wait call for the answer.
    auto firstSleep = std::find(calls.begin(), calls.end(), "sleep 100");
    ASSERT_NE(firstSleep, calls.end());
    EXPECT_EQ(*(firstSleep - 1), "wait 1000");
    // One pause per failed send, so the CRC case's four sends give three pauses.
    EXPECT_EQ(Count(calls, "sleep 100"), c.nSends - 1);
}

// Time-outs and error replies share one count, cleared by each good block.
TEST(Recovery, SixFailuresOfEveryKindPerBlockAreRiddenOut) {
    CEngineRig rig(UpdaterBuild::Px30, FACTOR);
    // Twelve failures in all, six on each block; the seventh send of each block succeeds.
    for (uint32_t nAddress : {PX_BLOCK, PX_BLOCK + 0x800}) {
        CSimFault crc = WriteFault(nAddress, 0, 3);
        crc.status = STATUS_CRC_ERROR;
        rig.m_sim.AddFault(crc);
        CSimFault drop = WriteFault(nAddress, 3, 3);
        drop.bDrop = true;
        rig.m_sim.AddFault(drop);
    }
    rig.Execute();
    rig.Finish();
    ExpectCompleted(rig);
    EXPECT_EQ(WritesAt(rig, PX_BLOCK).size(), 7u);
    EXPECT_EQ(WritesAt(rig, PX_BLOCK + 0x800).size(), 7u);
    // Only the CRC errors are logged, three per block; the dropped replies leave no line.
    EXPECT_EQ(rig.LogLines(), Strings(6, "(CRC)Transfer error occurred."));
}

TEST(Recovery, SeventhFailureOfMixedKindsEndsTheUpdate) {
    CEngineRig rig(UpdaterBuild::Px30, FACTOR);
    CSimFault crc = WriteFault(PX_BLOCK, 0, 4);
    crc.status = STATUS_CRC_ERROR;
    rig.m_sim.AddFault(crc);
    // Every send from the fifth on is dropped, so the third drop is the seventh failure.
    CSimFault drop = WriteFault(PX_BLOCK, 4, -1);
    drop.bDrop = true;
    rig.m_sim.AddFault(drop);
    rig.Execute();
    rig.Finish();
    EXPECT_EQ(rig.m_view.Messages(), Strings{"Time out error(2)"});
    Strings expected(4, "(CRC)Transfer error occurred.");
    // Of the three dropped replies, only the one that ends the update is logged.
    expected.push_back("(Write)Time Out Error.");
    EXPECT_EQ(rig.LogLines(), expected);
    EXPECT_EQ(Trace(rig), "I B E*2 W*8");
}

TEST(Recovery, DeviceRequestsDuringTheUpdateAreAnswered) {
    CEngineRig rig(UpdaterBuild::Q2, FACTOR);
    const uint8_t nModel = OwnModel(rig.m_build);
    int nBlock = 0;
    for (std::vector<uint8_t> request : {rig.m_sim.MakeRequest(0x01), rig.m_sim.MakeRequest(0x04),
                                         rig.m_sim.MakeRequest(0x05), MakeIdentityRequest()}) {
        // The faults sit on four consecutive blocks, 0x23000 to 0x26000, and each one sends its
        // request to the engine before the write's answer.
        CSimFault ask = WriteFault(0x23000 + 0x1000 * nBlock++, 0, 1);
        ask.requestFirst = request;
        rig.m_sim.AddFault(ask);
    }
    rig.Execute();
    rig.Finish();
    ExpectCompleted(rig);
    std::vector<CHostMessage> acks = rig.Received(HostCommand::Ack);
    // Three of the requests get the same ack; the identity request gets the identity reply for the
    // build's model.
    ASSERT_EQ(acks.size(), 3u);
    for (const CHostMessage& ack : acks)
        EXPECT_EQ(ack.bytes, (std::vector<uint8_t>{0xF0, 0x7D, 0x00, nModel, 0x00, 0x00, 0xF7}));
    std::vector<CHostMessage> identities = rig.Received(HostCommand::IdentityReply);
    ASSERT_EQ(identities.size(), 1u);
    EXPECT_EQ(identities[0].bytes, MakeIdentityReply(nModel));
}

// A PX pedal slow to answer begin update: after 5 s the status line says what
// the updater waits for, and the wait goes on without a limit.
TEST(Recovery, PxSaysItWaitsForThePedalToBegin) {
    CEngineRig rig(UpdaterBuild::Px30, FACTOR);
    CSimFault slow;
    slow.command = HostCommand::BeginUpdate;
    // 20 s at the rig's factor.
    slow.delay = std::chrono::milliseconds(200);
    rig.m_sim.AddFault(slow);
    rig.Execute();
    rig.Finish();
    ExpectCompleted(rig);
    const Strings& statuses = rig.m_view.m_statuses;
    ASSERT_GE(statuses.size(), 3u);
    EXPECT_EQ(Strings(statuses.begin(), statuses.begin() + 3),
              (Strings{"Erasing Flash memory.", "Waiting for the pedal to answer.", ""}));
    const Strings calls = rig.m_clock.Calls();
    // The engine first waits 5000 on the clock, then waits again with -1; the delayed answer ends
    // that second wait.
    EXPECT_EQ(Strings(calls.begin() + 1, calls.begin() + 3), (Strings{"wait 5000", "wait -1"}));
}
