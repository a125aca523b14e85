#include "engine_rig.h"
#include "protocol/sysex_messages.h"

#include <gtest/gtest.h>

// Closing the dialog ends the worker wherever it is, without a message, a
// log line or a change of the controls, and nothing is sent after.
namespace {

// Time-outs stay far longer than the test needs to close.
constexpr double FACTOR = 0.1;

struct WaitCase {
    const char* pszName;
    UpdaterBuild build;
    HostCommand dropped;
    std::string strTrace;
};

const WaitCase WAITS[] = {
    {"Identity", UpdaterBuild::Px30, HostCommand::IdentityRequest, "I"},
    {"UnlimitedBeginUpdate", UpdaterBuild::Px30, HostCommand::BeginUpdate, "I B"},
    {"BeginUpdateQ", UpdaterBuild::Q2, HostCommand::BeginUpdate, "I B"},
    {"BootCheck", UpdaterBuild::Q2, HostCommand::Read, "I B R"},
    {"Erase", UpdaterBuild::Px10, HostCommand::Erase, "I B E"},
    {"Write", UpdaterBuild::Px20, HostCommand::Write, "I B E*2 W"},
    {"WriteQ", UpdaterBuild::Q1P, HostCommand::Write, "I B R E*2 W"},
    {"EndUpdate", UpdaterBuild::Px10, HostCommand::EndUpdate, "I B E*2 W*128 E W*1774 X"},
};

class CloseDuringWait : public ::testing::TestWithParam<WaitCase> {};

void ExpectSilentEnd(CEngineRig& rig) {
    EXPECT_TRUE(rig.m_view.Messages().empty());
    EXPECT_TRUE(rig.LogLines().empty());
    EXPECT_EQ(rig.m_view.m_nEnables, 0);
    EXPECT_FALSE(rig.m_view.m_bDeviceControls);
    EXPECT_EQ(std::find(rig.m_view.m_statuses.begin(), rig.m_view.m_statuses.end(),
                        "Version update completed."),
              rig.m_view.m_statuses.end());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engine, CloseDuringWait, ::testing::ValuesIn(WAITS),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_P(CloseDuringWait, EndsTheWorkerSilently) {
    const WaitCase& c = GetParam();
    CEngineRig rig(c.build, FACTOR);
    CSimFault drop;
    drop.command = c.dropped;
    drop.bDrop = true;
    rig.m_sim.AddFault(drop);
    rig.Execute();
    ASSERT_TRUE(rig.WaitUntilReceived(c.dropped));
    rig.m_engine.OnDestroy();
    rig.Finish();
    ExpectSilentEnd(rig);
    EXPECT_EQ(Trace(rig), c.strTrace);
}

TEST(CloseDuringSleep, EndsAtTheNextWait) {
    CEngineRig rig(UpdaterBuild::Px30, FACTOR);
    rig.m_clock.m_onSleep = [&](int) { rig.m_engine.Abort(); };
    rig.Execute();
    rig.Finish();
    ExpectSilentEnd(rig);
    EXPECT_EQ(Trace(rig), "I B");
    // The next send clears the reply event; the close is not lost with it, and
    // no wait runs into its time-out.
    EXPECT_EQ(rig.m_clock.Calls().back(), "sleep 500");
}

TEST(CloseDuringSleep, AReplyStillQueuedCannotUndoTheClose) {
    CEngineRig rig(UpdaterBuild::Px30, FACTOR);
    rig.m_clock.m_onSleep = [&](int nMilliseconds) {
        if (nMilliseconds != 500)
            return;
        // The poll thread dispatches a queued success after the close.
        rig.m_loopback.Stop();
        rig.m_loopback.LoopbackIn().Push(rig.m_sim.MakeRequest(RPL_OK));
        rig.m_engine.Abort();
        rig.m_engine.PollReplies();
    };
    rig.Execute();
    rig.Finish();
    ExpectSilentEnd(rig);
    EXPECT_EQ(Trace(rig), "I B");
}

TEST(CloseBeforeTheFirstSend, EndsSilently) {
    CEngineRig rig(UpdaterBuild::Px30, FACTOR);
    rig.m_view.m_onStep = [&](const std::string&) { rig.m_engine.Abort(); };
    rig.Execute();
    rig.Finish();
    ExpectSilentEnd(rig);
    EXPECT_EQ(Trace(rig), "");
}
