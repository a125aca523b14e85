#include "engine_rig.h"

#include <gtest/gtest.h>

// Asked to verify, a Q build reads every written region back before end
// update, and ends the update only when it matches.
namespace {

constexpr double FACTOR = 0.01;

// Q: 0x4000 + 0x23000 + 0x70D98 + 0x315000 + 0x1000 bytes in 4096-byte reads,
// the program image's last one short, after the 4-byte boot check.
constexpr size_t Q_READS = 1 + 4 + 35 + 113 + 789 + 1;
// The file system's block 500.
constexpr uint32_t BLOCK_500 = 0x0A5000 + 500 * 4096 + 0x123;

} // namespace

TEST(Verify, ReadsEveryWrittenRegionBeforeTheEnd) {
    CEngineRig rig(UpdaterBuild::Q1P, FACTOR);
    rig.m_engine.SetVerify(true);
    rig.Execute();
    rig.Finish();
    EXPECT_TRUE(rig.m_view.Messages().empty());
    EXPECT_EQ(rig.m_view.m_statuses.back(), "Version update completed.");
    EXPECT_EQ(rig.Received(HostCommand::Read).size(), Q_READS);
    const std::string strTrace = Trace(rig);
    EXPECT_EQ(strTrace.substr(strTrace.size() - 7), "R*942 X") << strTrace;
    EXPECT_NE(std::find(rig.m_view.m_statuses.begin(), rig.m_view.m_statuses.end(),
                        "Reading back Flash memory."),
              rig.m_view.m_statuses.end());
}

struct VerifyFailure {
    const char* pszName;
    void (*setup)(CPedalSimulator&);
    const char* pszMessage;
};

const VerifyFailure VERIFY_FAILURES[] = {
    {"WrongByteInBlock500", [](CPedalSimulator& sim) { sim.SetWrongReadAt(BLOCK_500); },
     "Verification failed at 0x299123"},
    {"ReadsRefusedBeyondTheBootRegion", [](CPedalSimulator& sim) { sim.SetReadLimit(0x23000); },
     "This pedal does not allow its flash to be read back"},
};

class VerifyFails : public ::testing::TestWithParam<VerifyFailure> {};

INSTANTIATE_TEST_SUITE_P(Q2, VerifyFails, ::testing::ValuesIn(VERIFY_FAILURES),
                         [](const auto& info) { return std::string(info.param.pszName); });

// The pedal is left in update mode, for the user to run the update again.
TEST_P(VerifyFails, NamesWhyAndSendsNoEnd) {
    CEngineRig rig(UpdaterBuild::Q2, FACTOR);
    GetParam().setup(rig.m_sim);
    rig.m_engine.SetVerify(true);
    rig.Execute();
    rig.Finish();
    EXPECT_EQ(rig.m_view.Messages(), std::vector<std::string>{GetParam().pszMessage});
    EXPECT_TRUE(rig.Received(HostCommand::EndUpdate).empty());
    EXPECT_TRUE(rig.m_sim.Updating());
    EXPECT_TRUE(rig.m_view.m_bDeviceControls);
    EXPECT_FALSE(rig.m_engine.IsBusy());
}

// The PX pedals cannot read: nothing changes for them.
TEST(Verify, PxBuildsUpdateAsBefore) {
    CEngineRig rig(UpdaterBuild::Px10, FACTOR);
    rig.m_engine.SetVerify(true);
    rig.Execute();
    rig.Finish();
    EXPECT_EQ(rig.m_view.m_statuses.back(), "Version update completed.");
    EXPECT_TRUE(rig.Received(HostCommand::Read).empty());
}
