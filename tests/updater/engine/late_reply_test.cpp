#include "engine_rig.h"
#include "protocol/sysex_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <tuple>

// A pedal whose answer to block k comes only after the wait, when the host has
// resent k: the late answer and the resend's answer arrive one behind the
// other. Neither may stand for block k + 1, whatever k + 1's own answer says.
namespace {

constexpr double FACTOR = 0.01;

// The second block of the first write step, and the block after it.
uint32_t BlockK(const BuildConfig& build) {
    return build.family == BuildFamily::Px ? 0x800 : 0x3FD000;
}

struct NextAnswer {
    const char* pszName;
    std::optional<int> status;
};

const NextAnswer NEXT_ANSWERS[] = {
    {"CrcError", STATUS_CRC_ERROR},
    {"FlashWriteError", STATUS_FLASH_WRITE_ERROR},
    {"Good", std::nullopt},
};

const int PROCESSING_MS[] = {0, 5, 50};

using LateCase = std::tuple<UpdaterBuild, NextAnswer, int>;

class LateReply : public ::testing::TestWithParam<LateCase> {};

CSimFault WriteFault(uint32_t nAddress) {
    CSimFault fault;
    fault.command = HostCommand::Write;
    fault.nAddress = nAddress;
    return fault;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    AllBuilds, LateReply,
    ::testing::Combine(::testing::Values(UpdaterBuild::Px30, UpdaterBuild::Px20, UpdaterBuild::Px10,
                                         UpdaterBuild::Q2, UpdaterBuild::Q2P, UpdaterBuild::Q1,
                                         UpdaterBuild::Q1P),
                       ::testing::ValuesIn(NEXT_ANSWERS), ::testing::ValuesIn(PROCESSING_MS)),
    [](const auto& info) {
        std::string name = GetBuildConfig(std::get<0>(info.param)).pszName;
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name + "_" + std::get<1>(info.param).pszName + "_" +
               std::to_string(std::get<2>(info.param)) + "ms";
    });

TEST_P(LateReply, NeverCountsForTheNextBlock) {
    const UpdaterBuild build = std::get<0>(GetParam());
    const NextAnswer& next = std::get<1>(GetParam());
    CEngineRig rig(ShortBuildConfig(build), FACTOR);
    const uint32_t nBlockK = BlockK(rig.m_build);
    // The processing time of a block, spread over its pages.
    CSimTiming timing;
    timing.programPage = std::chrono::microseconds(static_cast<int64_t>(
        std::get<2>(GetParam()) * 1000 * FACTOR * SIM_PAGE_SIZE / rig.m_build.nWriteBlock));
    rig.m_sim.SetTiming(timing);
    CSimFault late = WriteFault(nBlockK);
    late.nHold = 1;
    rig.m_sim.AddFault(late);
    CSimFault after = WriteFault(nBlockK + rig.m_build.nWriteBlock);
    after.status = next.status;
    rig.m_sim.AddFault(after);

    rig.Execute();
    rig.Finish();

    const bool bCompleted = rig.m_view.m_statuses.back() == "Version update completed.";
    if (bCompleted)
        EXPECT_TRUE(rig.m_sim.Flash() == rig.ExpectedFlash()) << "completed over a damaged flash";
    else
        EXPECT_TRUE(!rig.m_view.Messages().empty() && rig.m_view.m_bDeviceControls);
    // The pedal's answers allow the update through.
    EXPECT_TRUE(bCompleted);
    EXPECT_TRUE(rig.m_view.Messages().empty());
}

// A pedal that answers a block twice: the second answer is nobody's, and the
// update is in doubt. A PX build stops without ending the update; a Q build
// proves the flash by reading it back.
TEST(DuplicateReply, IsNotTakenForTheNextBlock) {
    for (UpdaterBuild build : {UpdaterBuild::Px30, UpdaterBuild::Q2}) {
        CEngineRig rig(ShortBuildConfig(build), FACTOR);
        const uint32_t nBlockK = BlockK(rig.m_build);
        CSimFault twice = WriteFault(nBlockK);
        twice.bDuplicate = true;
        rig.m_sim.AddFault(twice);
        CSimFault crc = WriteFault(nBlockK + rig.m_build.nWriteBlock);
        crc.status = STATUS_CRC_ERROR;
        rig.m_sim.AddFault(crc);
        rig.Execute();
        rig.Finish();
        if (rig.m_build.family == BuildFamily::Q) {
            EXPECT_EQ(rig.m_view.m_statuses.back(), "Version update completed.");
            EXPECT_GT(rig.Received(HostCommand::Read).size(), 1u);
        } else {
            EXPECT_EQ(rig.m_view.Messages(),
                      std::vector<std::string>{"The pedal's answers were out of step; the update "
                                               "was not completed. Run it again."});
            EXPECT_TRUE(rig.Received(HostCommand::EndUpdate).empty());
        }
        EXPECT_TRUE(rig.m_sim.Flash() == rig.ExpectedFlash());
        size_t nSendsAfter = 0;
        for (const CHostMessage& m : rig.Received(HostCommand::Write))
            nSendsAfter += m.nAddress == nBlockK + rig.m_build.nWriteBlock;
        EXPECT_EQ(nSendsAfter, 2u) << "the block after the duplicate was not resent";
    }
}
