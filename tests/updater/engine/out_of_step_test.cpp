#include "engine_rig.h"
#include "protocol/sysex_messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

// Pedals whose replies fall out of step with the host's messages, each
// followed by a block the pedal refuses. Whatever the pairing makes of them,
// the update never reads "completed" over a flash that differs from the
// images; a Q build completes only when the flash read back matches.
namespace {

using namespace std::chrono_literals;

constexpr double FACTOR = 0.01;
// A copy of an answer comes this long after it; the refused block's answer
// after twice that, so the copy arrives while that block is in flight.
constexpr std::chrono::microseconds COPY_DELAY = 3ms;

// The second block of the first write step.
uint32_t BlockK(const BuildConfig& build) {
    return build.family == BuildFamily::Px ? 0x800 : 0x3FD000;
}

CSimFault WriteFault(uint32_t nAddress) {
    CSimFault fault;
    fault.command = HostCommand::Write;
    fault.nAddress = nAddress;
    return fault;
}

// Adds the faults of one behaviour around block k, with nError the status of
// the block the pedal refuses.
using Behaviour = std::function<void(CPedalSimulator&, uint32_t nBlockK, uint32_t nBlock, int)>;

struct Case {
    const char* pszName;
    Behaviour addFaults;
};

const Case BEHAVIOURS[] = {
    {"DuplicateWhileTheNextIsInFlight",
     [](CPedalSimulator& sim, uint32_t k, uint32_t nBlock, int nError) {
         CSimFault twice = WriteFault(k);
         twice.bDuplicate = true;
         twice.duplicateDelay = COPY_DELAY;
         sim.AddFault(twice);
         CSimFault refused = WriteFault(k + nBlock);
         refused.status = nError;
         refused.delay = 2 * COPY_DELAY;
         sim.AddFault(refused);
     }},
    {"EveryReplyTwice",
     [](CPedalSimulator& sim, uint32_t k, uint32_t nBlock, int nError) {
         CSimFault refused = WriteFault(k + nBlock);
         refused.status = nError;
         sim.AddFault(refused);
         CSimFault twice = WriteFault(-1);
         twice.nTimes = -1;
         twice.bDuplicate = true;
         twice.duplicateDelay = 150us;
         sim.AddFault(twice);
     }},
    {"FirstReplyAfterTheResendsReply",
     [](CPedalSimulator& sim, uint32_t k, uint32_t nBlock, int nError) {
         CSimFault late = WriteFault(k);
         late.nHold = 2;
         sim.AddFault(late);
         CSimFault refused = WriteFault(k + nBlock);
         refused.status = nError;
         sim.AddFault(refused);
     }},
    {"IdentityReplyDuringARefusedWrite",
     [](CPedalSimulator& sim, uint32_t k, uint32_t, int nError) {
         CSimFault refused = WriteFault(k);
         refused.bIdentityFirst = true;
         refused.status = nError;
         sim.AddFault(refused);
     }},
    {"ReadDataAnswersARefusedWrite",
     [](CPedalSimulator& sim, uint32_t k, uint32_t nBlock, int nError) {
         CSimFault readData = WriteFault(k);
         readData.bReadDataAnswer = true;
         sim.AddFault(readData);
         CSimFault refused = WriteFault(k + nBlock);
         refused.status = nError;
         sim.AddFault(refused);
     }},
};

const UpdaterBuild ALL_BUILDS[] = {UpdaterBuild::Px30, UpdaterBuild::Px20, UpdaterBuild::Px10,
                                   UpdaterBuild::Q2,   UpdaterBuild::Q2P,  UpdaterBuild::Q1,
                                   UpdaterBuild::Q1P};

using OutOfStepCase = std::tuple<UpdaterBuild, Case, int>;

class OutOfStep : public ::testing::TestWithParam<OutOfStepCase> {};

bool Has(const std::vector<std::string>& texts, const std::string& strText) {
    return std::find(texts.begin(), texts.end(), strText) != texts.end();
}

// Read requests beyond the 4-byte boot check: the written regions read back.
size_t ReadBackRequests(const CEngineRig& rig) {
    size_t nReads = 0;
    for (const CHostMessage& m : rig.Received(HostCommand::Read))
        nReads += m.nSize != BOOT_VERSION_SIZE;
    return nReads;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(
    AllBuilds, OutOfStep,
    ::testing::Combine(::testing::ValuesIn(ALL_BUILDS), ::testing::ValuesIn(BEHAVIOURS),
                       ::testing::Values(STATUS_CRC_ERROR, STATUS_FLASH_WRITE_ERROR)),
    [](const auto& info) {
        std::string name = GetBuildConfig(std::get<0>(info.param)).pszName;
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name + "_" + std::get<1>(info.param).pszName + "_" +
               (std::get<2>(info.param) == STATUS_CRC_ERROR ? "Crc" : "FlashWrite");
    });

TEST_P(OutOfStep, NeverCompletedOverADifferentFlash) {
    CEngineRig rig(ShortBuildConfig(std::get<0>(GetParam())), FACTOR);
    const BuildConfig& build = rig.m_build;
    std::get<1>(GetParam())
        .addFaults(rig.m_sim, BlockK(build), build.nWriteBlock, std::get<2>(GetParam()));
    rig.Execute();
    rig.Finish();

    const std::vector<std::string> messages = rig.m_view.Messages();
    const bool bCompleted = rig.m_view.m_statuses.back() == "Version update completed.";
    const bool bFlashed = rig.m_sim.Flash() == rig.ExpectedFlash();
    EXPECT_TRUE(!bCompleted || bFlashed) << "completed over a flash that differs: " << Trace(rig);
    EXPECT_EQ(bCompleted, messages.empty());
    EXPECT_FALSE(rig.m_engine.IsBusy());
    EXPECT_TRUE(rig.m_view.m_bDeviceControls);
    // An update that fails leaves the pedal in update mode for the next run.
    if (!bCompleted) {
        EXPECT_TRUE(rig.Received(HostCommand::EndUpdate).empty()) << Trace(rig);
    }
    if (build.family == BuildFamily::Q) {
        // In doubt, the written regions are read back; the update completes
        // exactly when they match.
        if (ReadBackRequests(rig) > 0) {
            EXPECT_EQ(bCompleted, bFlashed) << Trace(rig);
        }
        if (!bCompleted) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].rfind("Verification failed at 0x", 0), 0u) << messages[0];
        }
    } else if (!bCompleted) {
        EXPECT_EQ(messages, std::vector<std::string>{"The pedal's answers were out of step; the "
                                                     "update was not completed. Run it again."});
        const std::vector<std::string> lines = rig.LogLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& strLine) {
            return strLine.rfind("(Out of step)", 0) == 0;
        })) << "the test log lacks the out-of-step answers";
    }
}

// The read-back finds the hole that a pairing out of step left: the block the
// pedal refused.
TEST(OutOfStep, ReadBackNamesTheBlockThePedalRefused) {
    CEngineRig rig(ShortBuildConfig(UpdaterBuild::Q2), FACTOR);
    const uint32_t k = BlockK(rig.m_build);
    BEHAVIOURS[2].addFaults(rig.m_sim, k, rig.m_build.nWriteBlock, STATUS_CRC_ERROR);
    rig.Execute();
    rig.Finish();
    char szExpected[64];
    std::snprintf(szExpected, sizeof szExpected, "Verification failed at 0x%06X",
                  k + rig.m_build.nWriteBlock);
    EXPECT_EQ(rig.m_view.Messages(), std::vector<std::string>{szExpected});
    EXPECT_TRUE(rig.Received(HostCommand::EndUpdate).empty());
}

// A PX pedal that answered out of step: the update is not ended, and the
// test log holds the surplus answer, the refusal among them.
TEST(OutOfStep, PxLogsTheAnswersOutOfStep) {
    CEngineRig rig(ShortBuildConfig(UpdaterBuild::Px30), FACTOR);
    BEHAVIOURS[2].addFaults(rig.m_sim, BlockK(rig.m_build), rig.m_build.nWriteBlock,
                            STATUS_CRC_ERROR);
    rig.Execute();
    rig.Finish();
    const std::vector<std::string> lines = rig.LogLines();
    EXPECT_TRUE(Has(lines, "(Out of step)Status 8 reply.")) << ::testing::PrintToString(lines);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "(Out of step)Update not completed.");
}
