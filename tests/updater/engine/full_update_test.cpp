#include "engine_rig.h"

#include <gtest/gtest.h>

namespace {

// Replies arrive at once; the factor only keeps time-outs far away.
constexpr double SAFE_FACTOR = 0.1;

const UpdaterBuild ALL_BUILDS[] = {UpdaterBuild::Px30, UpdaterBuild::Px20, UpdaterBuild::Px10,
                                   UpdaterBuild::Q2,   UpdaterBuild::Q2P,  UpdaterBuild::Q1,
                                   UpdaterBuild::Q1P};

std::string BuildName(const ::testing::TestParamInfo<UpdaterBuild>& info) {
    std::string name = GetBuildConfig(info.param).pszName;
    name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
    return name;
}

// What the erase and write steps of one update send.
struct StepCounts {
    size_t nErases;
    size_t nWrites;
    uint64_t nBytesWritten;
};

// From the step tables: one message per erase step; per write step, its
// image size divided by the build's block (2048 PX, 4096 Q) rounded up.
// PX-30/PX-20: 0x40000, 0x3000, 0x2C7000, 0xB0000 bytes: 128 + 6 + 1422 + 352.
const StepCounts PX_TABLE_A_STEPS = {5, 1908, 0x3BA000};
// PX-10 leaves out the 0x3000 of the top region and its erase.
const StepCounts PX_TABLE_B_STEPS = {3, 1902, 0x3B7000};
// Q: 0x4000, 0x23000, 0x70D98 (its last block short), 0x315000, 0x1000 bytes:
// 4 + 35 + 113 + 789 + 1.
const StepCounts Q_STEPS = {4, 942, 0x3ADD98};
// Q with the boot region unchanged: without the erase and 35 blocks at 0.
const StepCounts Q_STEPS_BOOT_KEPT = {3, 907, 0x3ADD98 - 0x23000};

const StepCounts& GoldenSteps(UpdaterBuild build) {
    switch (build) {
    case UpdaterBuild::Px30:
    case UpdaterBuild::Px20:
        return PX_TABLE_A_STEPS;
    case UpdaterBuild::Px10:
        return PX_TABLE_B_STEPS;
    default:
        return Q_STEPS;
    }
}

// The counts, and every block written into a region erased before it in
// the same update: a write over unerased flash would leave a damaged image.
void ExpectSteps(const CEngineRig& rig, const StepCounts& expected) {
    StepCounts sent{0, 0, 0};
    std::vector<std::pair<uint32_t, uint32_t>> erased;
    for (const CHostMessage& m : rig.m_sim.Received()) {
        if (m.command == HostCommand::Erase) {
            ++sent.nErases;
            erased.emplace_back(m.nAddress, m.nAddress + m.nSize);
        } else if (m.command == HostCommand::Write) {
            ++sent.nWrites;
            sent.nBytesWritten += m.nSize;
            EXPECT_TRUE(std::any_of(erased.begin(), erased.end(),
                                    [&m](const auto& region) {
                                        return m.nAddress >= region.first &&
                                               m.nAddress + m.nSize <= region.second;
                                    }))
                << std::hex << "block at 0x" << m.nAddress << " not erased";
        }
    }
    EXPECT_EQ(sent.nErases, expected.nErases);
    EXPECT_EQ(sent.nWrites, expected.nWrites);
    EXPECT_EQ(sent.nBytesWritten, expected.nBytesWritten);
}

std::vector<HostCommand> Commands(const CEngineRig& rig) {
    std::vector<HostCommand> commands;
    for (const CHostMessage& m : rig.m_sim.Received()) {
        if (m.command != HostCommand::Erase && m.command != HostCommand::Write)
            commands.push_back(m.command);
    }
    return commands;
}

std::vector<std::string> StepTexts(int nSteps) {
    std::vector<std::string> texts;
    for (int i = 0; i <= nSteps; ++i)
        texts.push_back(std::to_string(i) + "/" + std::to_string(nSteps));
    return texts;
}

void ExpectCompleted(const CEngineRig& rig) {
    EXPECT_TRUE(rig.m_view.Messages().empty());
    EXPECT_EQ(rig.m_view.m_statuses.back(), "Version update completed.");
    EXPECT_TRUE(rig.m_view.m_bDeviceControls);
    EXPECT_FALSE(rig.m_view.m_bExecute);
    EXPECT_FALSE(rig.m_engine.IsBusy());
    EXPECT_TRUE(rig.LogLines().empty());
    for (const auto& progress : rig.m_view.m_progress)
        EXPECT_EQ(progress.second, progress.first);
}

class FullUpdate : public ::testing::TestWithParam<UpdaterBuild> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(EveryBuild, FullUpdate, ::testing::ValuesIn(ALL_BUILDS), BuildName);

TEST_P(FullUpdate, LeavesEveryImageAtItsAddress) {
    CEngineRig rig(GetParam(), SAFE_FACTOR);
    rig.Execute();
    rig.Finish();

    ExpectCompleted(rig);
    EXPECT_TRUE(rig.m_sim.Flash() == rig.ExpectedFlash());
    ExpectSteps(rig, GoldenSteps(GetParam()));
    const bool bQ = rig.m_build.family == BuildFamily::Q;
    std::vector<HostCommand> expected = {HostCommand::IdentityRequest, HostCommand::BeginUpdate};
    if (bQ)
        expected.push_back(HostCommand::Read);
    expected.push_back(HostCommand::EndUpdate);
    EXPECT_EQ(Commands(rig), expected);
    EXPECT_EQ(rig.m_view.m_steps, StepTexts(rig.m_build.nSteps));
    for (const CHostMessage& m : rig.m_sim.Received()) {
        if (m.command != HostCommand::IdentityRequest) {
            EXPECT_EQ(m.bytes[3], OwnModel(rig.m_build));
        }
    }

    // One sleep before the steps; waits of 30 s, 1 s per block, the PX
    // builds' begin-update wait (5 s before they say they wait on), and a
    // quiet line of 1 s before end update and after its reply.
    std::vector<std::string> calls = rig.m_clock.Calls();
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0], "wait 30000");
    EXPECT_EQ(calls[1], bQ ? "wait 30000" : "wait 5000");
    EXPECT_EQ(calls[2], "sleep 500");
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"wait 1000", "wait 30000", "wait 1000"}));
    size_t nBlockWaits = std::count(calls.begin(), calls.end(), "wait 1000");
    EXPECT_EQ(nBlockWaits, rig.Received(HostCommand::Write).size() + 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "sleep 500"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "sleep 100"), 0);
}

TEST(FullUpdate, Px10WritesTheProgramIntoTheRegionItErasedFirst) {
    CEngineRig rig(UpdaterBuild::Px10, SAFE_FACTOR);
    rig.Execute();
    rig.Finish();
    ExpectCompleted(rig);
    std::vector<CHostMessage> erases = rig.Received(HostCommand::Erase);
    ASSERT_EQ(erases.size(), 3u);
    EXPECT_EQ(erases[0].nAddress, 0x40000u);
    EXPECT_EQ(erases[0].nSize, 0xB0000u);
    std::vector<CHostMessage> writes = rig.Received(HostCommand::Write);
    EXPECT_EQ(writes.back().nAddress, 0x40000u + 0xB0000u - 2048u);
    // Nothing goes to the top region, which this build carries but leaves.
    EXPECT_EQ(rig.m_sim.Flash()[0x3FD000], 0xFF);
}

TEST(FullUpdate, QProgramImageEndsWithAShortBlock) {
    CEngineRig rig(UpdaterBuild::Q2, SAFE_FACTOR);
    rig.Execute();
    rig.Finish();
    ExpectCompleted(rig);
    std::vector<CHostMessage> program;
    for (const CHostMessage& m : rig.Received(HostCommand::Write)) {
        if (m.nAddress >= 0x23000 && m.nAddress < 0xA4000)
            program.push_back(m);
    }
    ASSERT_EQ(program.size(), 113u);
    EXPECT_EQ(program.back().nAddress, 0x23000u + 0x70000u);
    EXPECT_EQ(program.back().nSize, 0xD98u);
    EXPECT_EQ(program.back().bytes.size(), 18u + 0xD98 + (0xD98 + 6) / 7);
    // Step 7's progress runs to the image's size exactly.
    bool bFound = false;
    for (const auto& progress : rig.m_view.m_progress)
        bFound = bFound || (progress.first == 0x70D98 && progress.second == 0x70D98);
    EXPECT_TRUE(bFound);
    EXPECT_NE(std::find(rig.m_view.m_statuses.begin(), rig.m_view.m_statuses.end(),
                        "Data transmit  458752 / 462232 "),
              rig.m_view.m_statuses.end());
}

TEST(FullUpdate, QUnchangedBootRegionIsLeftAlone) {
    CEngineRig rig(UpdaterBuild::Q1P, SAFE_FACTOR);
    CImageData boot;
    ASSERT_TRUE(rig.m_images.FindImage("BIN", 142, boot));
    rig.m_sim.LoadFlash(0, boot.pData, boot.nSize);
    rig.Execute();
    rig.Finish();

    ExpectCompleted(rig);
    EXPECT_EQ(rig.m_view.m_steps, StepTexts(9));
    for (const CHostMessage& m : rig.m_sim.Received()) {
        if (m.command == HostCommand::Erase || m.command == HostCommand::Write) {
            EXPECT_GE(m.nAddress, 0x23000u);
        }
    }
    ExpectSteps(rig, Q_STEPS_BOOT_KEPT);
    std::vector<uint8_t> expected = rig.ExpectedFlash(true);
    std::copy(boot.pData, boot.pData + boot.nSize, expected.begin());
    EXPECT_TRUE(rig.m_sim.Flash() == expected);
}

TEST(FullUpdate, QBootRegionWithAnotherVersionIsRewritten) {
    CEngineRig rig(UpdaterBuild::Q1, SAFE_FACTOR);
    CImageData boot;
    ASSERT_TRUE(rig.m_images.FindImage("BIN", 142, boot));
    std::vector<uint8_t> older(boot.pData, boot.pData + boot.nSize);
    older[0x22FFF] = '1';
    rig.m_sim.LoadFlash(0, older.data(), older.size());
    rig.Execute();
    rig.Finish();
    ExpectCompleted(rig);
    ExpectSteps(rig, Q_STEPS);
    EXPECT_TRUE(rig.m_sim.Flash() == rig.ExpectedFlash());
}

TEST(FullUpdate, EndUpdateReplyCountsWhateverItsStatus) {
    CEngineRig rig(UpdaterBuild::Px20, SAFE_FACTOR);
    rig.m_sim.SetEndUpdateStatus(9);
    rig.Execute();
    rig.Finish();
    ExpectCompleted(rig);
}

TEST(FullUpdate, SecondUpdateStartsWithTheModelFoundBefore) {
    CEngineRig rig(UpdaterBuild::Px30, SAFE_FACTOR);
    // The pedal asks something before each identity reply; only a host that
    // already knows its model byte hears it.
    CSimFault ask;
    ask.command = HostCommand::IdentityRequest;
    ask.nTimes = -1;
    ask.requestFirst = rig.m_sim.MakeRequest(0x01);
    rig.m_sim.AddFault(ask);
    rig.Execute();
    rig.m_engine.JoinWorker();
    ASSERT_FALSE(rig.m_view.m_bExecute);
    EXPECT_TRUE(rig.Received(HostCommand::Ack).empty());

    rig.Execute();
    rig.Finish();
    ExpectCompleted(rig);
    std::vector<CHostMessage> acks = rig.Received(HostCommand::Ack);
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0].bytes, (std::vector<uint8_t>{0xF0, 0x7D, 0x00, 0x24, 0x00, 0x00, 0xF7}));
    EXPECT_EQ(rig.Received(HostCommand::IdentityRequest).size(), 2u);
    EXPECT_EQ(rig.m_view.m_nEnables, 2);
}
