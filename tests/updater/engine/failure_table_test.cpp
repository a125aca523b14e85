/*
 * Runs the engine rig through a table of failure rows, each one way an update can go wrong. A row
 * sets up a fault, presses Execute and waits for the worker. It then checks the message boxes, the
 * log lines and the trace of host messages. It also checks that the controls are enabled again,
 * the engine is idle and no completion status was shown. Clock factors shrink the engine's waits,
 * so rows that sit out a time-out still finish fast. Extra tests cover a failing input port, a
 * second Execute during an update and a missing log file.
 */
#include "engine_rig.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Rows that meet a 30 s time-out run it in 60 ms; the others never wait long.
constexpr double TIME_OUT_FACTOR = 0.002;
// Rows where an answer comes: 30 s becomes 600 ms, and the test clock stretches any wait while a
// reply is still due.
constexpr double FAST_FACTOR = 0.02;

using Strings = std::vector<std::string>;
using Setup = std::function<void(CEngineRig&)>;

// messages are the expected message-box texts and logLines the expected log texts; they differ
// between PX and Q builds, so each row names its build.
struct FailureRow {
    const char* pszName;
    UpdaterBuild build;
    double dFactor;
    Setup setup;
    Strings messages;
    Strings logLines;
    // Host messages the pedal received.
    std::string strTrace;
    // False when Execute stopped before starting the worker.
    bool bStarted = true;
};

// Adds one simulator fault for a command, in force every time (nTimes -1) unless change sets
// another count; the lambda captures by value, so the table can outlive this call.
Setup Fault(HostCommand command, std::function<void(CSimFault&)> change) {
    return [=](CEngineRig& rig) {
        CSimFault fault;
        fault.command = command;
        fault.nTimes = -1;
        change(fault);
        rig.m_sim.AddFault(fault);
    };
}

Setup Drop(HostCommand command) {
    return Fault(command, [](CSimFault& fault) { fault.bDrop = true; });
}

// nTimes limits how many replies carry the status, as in EraseSeventhErrorReply, where seven
// erases are answered with it.
Setup Answer(HostCommand command, int nStatus, int nTimes = -1) {
    return Fault(command, [=](CSimFault& fault) {
        fault.status = nStatus;
        fault.nTimes = nTimes;
    });
}

// Seven log lines for seven failed writes, matching W*7 in the traces of the write rows.
const Strings CRC_LINES(7, "(CRC)Transfer error occurred.");
const Strings FLASH_LINES(7, "(Flash Write)Transfer error occurred.");
constexpr UpdaterBuild PX = UpdaterBuild::Px30;
constexpr UpdaterBuild Q = UpdaterBuild::Q2;

// Rows with bStarted false never reach the worker: a port did not open, nothing is sent and the
// controls are never given back, so m_nEnables stays 0.
const FailureRow ROWS[] = {
    {"OutPortNotOpened",
     PX,
     FAST_FACTOR,
     [](CEngineRig& rig) { rig.m_view.m_nOutSelection = -1; },
     {"Can't open MIDI Out device."},
     {"Midi out error."},
     "",
     false},
    {"InPortNotOpened",
     PX,
     FAST_FACTOR,
     [](CEngineRig& rig) { rig.m_view.m_nInSelection = 1; },
     {"Can't open MIDI In device."},
     {"Midi out error."},
     "",
     false},
    {"IdentitySendFailedPxWaitsItsTimeOut",
     PX,
     TIME_OUT_FACTOR,
     [](CEngineRig& rig) { rig.m_loopback.SetSendRefused(true); },
     {"Can't open MIDI Out device.", "Time out error(1)"},
     {"Midi out error.", "Midi out error."},
     ""},
    {"IdentitySendFailedQStops",
     Q,
     TIME_OUT_FACTOR,
     [](CEngineRig& rig) { rig.m_loopback.SetSendRefused(true); },
     {"Can't open MIDI Out device."},
     {},
     ""},
    {"IdentityNoReply",
     PX,
     TIME_OUT_FACTOR,
     Drop(HostCommand::IdentityRequest),
     {"Time out error(1)"},
     {"Midi out error."},
     "I"},
    // A status reply answers no identity request: the pedal never said who it is.
    {"IdentityAnsweredByAStatus",
     PX,
     TIME_OUT_FACTOR,
     Fault(HostCommand::IdentityRequest,
           [](CSimFault& fault) {
               // A status reply with no model byte answers the identity request; the engine logs
               // it as out of step and still waits out its time-out.
               fault.status = 9;
               fault.modelByte = 0;
           }),
     {"Time out error(1)"},
     {"(Out of step)Status 9 reply.", "Midi out error."},
     "I"},
    {"ModelNotAccepted",
     PX,
     FAST_FACTOR,
     [](CEngineRig& rig) { rig.m_sim.SetModel(0x22); },
     {"Illegal device connected."},
     {"Illegal device connected."},
     "I"},
    {"BeginUpdateNoReplyQ",
     Q,
     TIME_OUT_FACTOR,
     Drop(HostCommand::BeginUpdate),
     {"Time out error(1)"},
     {},
     "I B"},
    {"NotInUpdateModePx",
     PX,
     FAST_FACTOR,
     [](CEngineRig& rig) { rig.m_sim.SetUpdateMode(false); },
     {"Please use the firmware update mode."},
     {"Please use the firmware update mode."},
     "I B"},
    {"NotInUpdateModeQ",
     Q,
     FAST_FACTOR,
     [](CEngineRig& rig) { rig.m_sim.SetUpdateMode(false); },
     {"Please set the Version update mode."},
     {},
     "I B"},
    {"BeginUpdateOtherStatus",
     PX,
     FAST_FACTOR,
     Answer(HostCommand::BeginUpdate, 5),
     {"Transfer error occurred."},
     {},
     "I B"},
    {"BootCheckNoReply", Q, TIME_OUT_FACTOR, Drop(HostCommand::Read), {}, {}, "I B R"},
    {"BootCheckFailed", Q, FAST_FACTOR, Answer(HostCommand::Read, 1), {}, {}, "I B R"},
    {"EraseNoReply",
     PX,
     TIME_OUT_FACTOR,
     Drop(HostCommand::Erase),
     {"Time out error(3)"},
     {"(Erase)Time Out Error."},
     "I B E"},
    {"EraseSeventhErrorReply",
     PX,
     FAST_FACTOR,
     Answer(HostCommand::Erase, 4, 7),
     {"Transfer error occurred."},
     {"(Erase)Time Out Error."},
     "I B E*7"},
    {"WriteCrcErrorLimit",
     PX,
     FAST_FACTOR,
     Answer(HostCommand::Write, 8),
     {"Transfer error occurred."},
     CRC_LINES,
     "I B E*2 W*7"},
    {"WriteFlashErrorLimit",
     PX,
     FAST_FACTOR,
     Answer(HostCommand::Write, 3),
     {"Transfer error occurred."},
     FLASH_LINES,
     "I B E*2 W*7"},
    {"WriteOtherErrorLimit",
     PX,
     FAST_FACTOR,
     Answer(HostCommand::Write, 6),
     {"Transfer error occurred."},
     {},
     "I B E*2 W*7"},
    {"WriteTimeOutLimitPx",
     PX,
     TIME_OUT_FACTOR,
     Drop(HostCommand::Write),
     {"Time out error(2)"},
     {"(Write)Time Out Error."},
     "I B E*2 W*7"},
    {"WriteTimeOutLimitQ",
     Q,
     TIME_OUT_FACTOR,
     Drop(HostCommand::Write),
     {"Time out error(2)"},
     {},
     "I B R E*2 W*32"},
    {"EndUpdateNoReply",
     UpdaterBuild::Px10,
     0.01,
     Drop(HostCommand::EndUpdate),
     {"Transfer error occurred."},
     {},
     "I B E*2 W*128 E W*1774 X"},
};

class FailureTable : public ::testing::TestWithParam<FailureRow> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Engine, FailureTable, ::testing::ValuesIn(ROWS),
                         [](const auto& info) { return std::string(info.param.pszName); });

// Whatever the row, the controls must end enabled and the engine idle; m_nEnables is 1 when the
// worker ran and gave the controls back once.
TEST_P(FailureTable, ReportsAndStops) {
    const FailureRow& row = GetParam();
    CEngineRig rig(row.build, row.dFactor);
    row.setup(rig);
    rig.Execute();
    rig.Finish();

    EXPECT_EQ(rig.m_view.Messages(), row.messages);
    EXPECT_EQ(rig.LogLines(), row.logLines);
    EXPECT_EQ(Trace(rig), row.strTrace);
    EXPECT_TRUE(rig.m_view.m_bDeviceControls);
    EXPECT_TRUE(rig.m_view.m_bExecute);
    EXPECT_EQ(rig.m_view.m_nEnables, row.bStarted ? 1 : 0);
    EXPECT_FALSE(rig.m_engine.IsBusy());
    EXPECT_EQ(std::find(rig.m_view.m_statuses.begin(), rig.m_view.m_statuses.end(),
                        "Version update completed."),
              rig.m_view.m_statuses.end());
}

// Close returning true shows the output port was left open after the input port failed.
TEST(FailureTable, InputPortFailureLeavesTheOutputOpen) {
    CEngineRig rig(PX, FAST_FACTOR);
    rig.m_view.m_nInSelection = -1;
    rig.Execute();
    EXPECT_TRUE(rig.m_loopback.MidiOut().Close());
}

// A full-speed clock and a dropped identity request keep the worker busy for the second press;
// OnDestroy then ends it with no further message or log line.
TEST(FailureTable, ExecuteDuringAnUpdateIsRefused) {
    CEngineRig rig(PX, 1.0);
    Drop(HostCommand::IdentityRequest)(rig);
    rig.Execute();
    ASSERT_TRUE(rig.WaitUntilReceived(HostCommand::IdentityRequest));
    ASSERT_TRUE(rig.m_engine.IsBusy());
    rig.m_engine.OnBnClickedOk();
    EXPECT_EQ(rig.m_view.Messages(), Strings{"In Progress."});
    rig.m_engine.OnDestroy();
    rig.Finish();
    EXPECT_EQ(Trace(rig), "I");
    EXPECT_TRUE(rig.LogLines().empty());
    EXPECT_EQ(rig.m_view.Messages(), Strings{"In Progress."});
}

// With the log file removed before Execute, the write failures still show their message, but no
// log file is created.
TEST(FailureTable, NothingIsLoggedWithoutTheFile) {
    CEngineRig rig(PX, FAST_FACTOR);
    std::remove(rig.m_strLogPath.c_str());
    Answer(HostCommand::Write, 8)(rig);
    rig.Execute();
    rig.Finish();
    EXPECT_EQ(rig.m_view.Messages(), Strings{"Transfer error occurred."});
    EXPECT_NE(access(rig.m_strLogPath.c_str(), F_OK), 0);
}
