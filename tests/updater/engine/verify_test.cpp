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

namespace {

struct LateAnswer {
    const char* pszName;
    bool bFirstReadDropped;
};

// Every write answered twice, the copy this long after: the last copy comes
// while the first reads are in flight.
constexpr std::chrono::microseconds LATE_COPY{3000};

const LateAnswer LATE_ANSWERS[] = {
    {"CopyOfAWriteAnswerDuringTheReads", false},
    // The copy stands where the read's answer should be: a refusal only
    // when it happens again.
    {"CopyOfAWriteAnswerInPlaceOfADroppedRead", true},
};

class VerifyAfterLateAnswers : public ::testing::TestWithParam<LateAnswer> {};

INSTANTIATE_TEST_SUITE_P(Q2, VerifyAfterLateAnswers, ::testing::ValuesIn(LATE_ANSWERS),
                         [](const auto& info) { return std::string(info.param.pszName); });

} // namespace

TEST_P(VerifyAfterLateAnswers, CompletesOverAMatchingFlash) {
    CEngineRig rig(UpdaterBuild::Q2, FACTOR);
    CSimFault twice;
    twice.command = HostCommand::Write;
    twice.nTimes = -1;
    twice.bDuplicate = true;
    twice.duplicateDelay = LATE_COPY;
    rig.m_sim.AddFault(twice);
    if (GetParam().bFirstReadDropped) {
        CSimFault dropped;
        dropped.command = HostCommand::Read;
        dropped.nSkip = 1; // the boot check's read
        dropped.bDrop = true;
        rig.m_sim.AddFault(dropped);
    }
    rig.m_engine.SetVerify(true);
    rig.Execute();
    rig.Finish();
    EXPECT_TRUE(rig.m_view.Messages().empty()) << ::testing::PrintToString(rig.m_view.Messages());
    EXPECT_EQ(rig.m_view.m_statuses.back(), "Version update completed.");
    EXPECT_TRUE(rig.m_sim.Flash() == rig.ExpectedFlash());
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

namespace {

// The pedal's effects before the update: a recognisable pattern.
std::vector<uint8_t> OldFileSystem() {
    std::vector<uint8_t> region(0x315000);
    for (size_t i = 0; i < region.size(); ++i)
        region[i] = static_cast<uint8_t>(i * 7 + i / 4096);
    return region;
}

struct BackupCase {
    const char* pszName;
    bool bOnly;
    bool bSaved;
};

const BackupCase BACKUP_CASES[] = {
    {"BeforeTheUpdate", false, true},
    {"Alone", true, true},
    {"NotSaved", false, false},
};

class Backup : public ::testing::TestWithParam<BackupCase> {};

INSTANTIATE_TEST_SUITE_P(Q2, Backup, ::testing::ValuesIn(BACKUP_CASES),
                         [](const auto& info) { return std::string(info.param.pszName); });

} // namespace

// The file-system region is read whole before anything is erased.
TEST_P(Backup, ReadsTheEffectsBeforeErasing) {
    const BackupCase& c = GetParam();
    CEngineRig rig(UpdaterBuild::Q2, FACTOR);
    const std::vector<uint8_t> old = OldFileSystem();
    rig.m_sim.LoadFlash(0x0A5000, old.data(), old.size());
    std::vector<uint8_t> saved;
    rig.m_engine.SetBackup(
        [&](const std::vector<uint8_t>& region) {
            saved = region;
            return c.bSaved;
        },
        c.bOnly);
    rig.Execute();
    rig.Finish();
    EXPECT_TRUE(saved == old);
    const std::string strTrace = Trace(rig);
    // The region, then (when the update goes on) the boot check.
    const std::vector<CHostMessage> reads = rig.Received(HostCommand::Read);
    ASSERT_GE(reads.size(), 789u);
    for (size_t i = 0; i < 789; ++i)
        EXPECT_EQ(reads[i].nAddress, 0x0A5000 + 4096 * i);
    EXPECT_EQ(strTrace.substr(0, 6), "I B R*") << strTrace;
    EXPECT_EQ(strTrace.size() > 9, c.bSaved && !c.bOnly) << strTrace;
    if (!c.bSaved) {
        EXPECT_EQ(rig.m_view.Messages(), std::vector<std::string>{"The backup could not be "
                                                                  "written; nothing was erased."});
        EXPECT_TRUE(rig.Received(HostCommand::Erase).empty());
    } else if (c.bOnly) {
        EXPECT_TRUE(rig.m_view.Messages().empty());
        EXPECT_EQ(rig.m_view.m_statuses.back(), "Backup written.");
        EXPECT_TRUE(rig.m_sim.Updating());
    } else {
        EXPECT_EQ(rig.m_view.m_statuses.back(), "Version update completed.");
        EXPECT_TRUE(rig.m_sim.Flash() == rig.ExpectedFlash());
    }
    EXPECT_FALSE(rig.m_engine.IsBusy());
}

TEST(Backup, RefusedReadsEraseNothing) {
    CEngineRig rig(UpdaterBuild::Q1, FACTOR);
    rig.m_sim.SetReadLimit(0x23000);
    rig.m_engine.SetBackup([](const std::vector<uint8_t>&) { return true; }, false);
    rig.Execute();
    rig.Finish();
    EXPECT_EQ(rig.m_view.Messages(),
              std::vector<std::string>{"This pedal does not allow its flash to be read back"});
    EXPECT_TRUE(rig.Received(HostCommand::Erase).empty());
}
