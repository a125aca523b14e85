/*
 * Tests the identity question that opens an update against a simulated pedal over a loopback. Each
 * case builds a pedal of one model, sometimes with a fault, and runs Identify while the loopback
 * feeds replies to PollReplies. It then checks the returned code, the model byte and that only
 * identity requests reached the pedal. A clock subclass calls Cancel from inside the wait to show
 * that a cancel ends a silent wait at once. A last table checks the names given to model bytes.
 */
#include "builds/string_table.h"
#include "cli/pedal_identity.h"
#include "pedalsim/loopback.h"

#include <gtest/gtest.h>

namespace {

// Members are declared pedal first, so the loopback is built with a pedal that already exists; the
// clock factor scales waits, and the default 0.001 shortens them.
struct Rig {
    explicit Rig(uint8_t nModel, double dClockFactor = 0.001)
        : pedal(nModel), loopback(pedal), clock(dClockFactor) {}
    // The loopback dispatches replies through the identity's PollReplies, so the identity must
    // outlive the running loopback; each case stops it before its identity goes out of scope.
    void Start(CPedalIdentity& identity) {
        loopback.Start([&identity] { identity.PollReplies(); });
    }
    CPedalSimulator pedal;
    CLoopback loopback;
    CClock clock;
};

} // namespace

TEST(PedalIdentity, AnswersAsTheUpdatesFirstStep) {
    const BuildConfig& px30 = GetBuildConfig(UpdaterBuild::Px30);
    // nExpected 0 means the pedal was accepted; nModel is the byte Identify reports, left 0 when
    // no answer comes or the port cannot be used.
    struct Case {
        const char* what;
        uint8_t nPedal;
        int nDevice;
        bool bDropIdentity;
        int nExpected;
        uint8_t nModel;
    } const cases[] = {
        {"own model", 0x24, LOOPBACK_DEVICE, false, 0, 0x24},
        {"family id", 0x21, LOOPBACK_DEVICE, false, 0, 0x21},
        {"another PX model is named, then refused", 0x22, LOOPBACK_DEVICE, false,
         IDS_ILLEGAL_DEVICE, 0x22},
        {"silent pedal", 0x24, LOOPBACK_DEVICE, true, IDS_TIME_OUT_1, 0},
        {"no such device", 0x24, 1, false, IDS_MIDI_OUT_ERROR, 0},
    };
    // A fresh rig per case keeps one case's drop fault from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Real time-outs where an answer is due, so a loaded machine cannot
        // turn a late answer into a time-out; shortened where none comes.
        Rig rig(c.nPedal, c.bDropIdentity ? 0.001 : 1.0);
        // nTimes -1 keeps the drop in force for every identity request, so the pedal stays silent
        // however often it is asked.
        if (c.bDropIdentity) {
            CSimFault drop;
            drop.command = HostCommand::IdentityRequest;
            drop.nTimes = -1;
            drop.bDrop = true;
            rig.pedal.AddFault(drop);
        }
        CPedalIdentity identity(px30, rig.loopback.MidiIn(), rig.loopback.MidiOut(), rig.clock);
        rig.Start(identity);
        uint8_t nModel = 0;
        // Identify fills nModel even when it then refuses the model, as the 0x22 case shows.
        EXPECT_EQ(identity.Identify(c.nDevice, c.nDevice, nModel), c.nExpected);
        EXPECT_EQ(nModel, c.nModel);
        rig.loopback.Stop();
        // Nothing but the question reached the pedal.
        for (const CHostMessage& message : rig.pedal.Received())
            EXPECT_EQ(message.command, HostCommand::IdentityRequest);
    }
}

// Ctrl+C while a silent pedal is being asked: no 30 s wait, no message.
class CCancellingClock : public CClock {
public:
    // The cancel is made before the base wait starts, so Identify must notice it inside that wait;
    // the test expects -1 well within 10 s.
    bool Wait(CAutoResetEvent& event, int nMilliseconds) override {
        m_pIdentity->Cancel();
        return CClock::Wait(event, nMilliseconds);
    }
    CPedalIdentity* m_pIdentity = nullptr;
};

// With the identity request dropped, only the cancel can end the wait; the 10 s bound shows no
// full time-out ran.
TEST(PedalIdentity, CancelEndsTheWaitAtOnce) {
    CPedalSimulator pedal(0x33);
    CSimFault drop;
    drop.command = HostCommand::IdentityRequest;
    drop.bDrop = true;
    pedal.AddFault(drop);
    CLoopback loopback(pedal);
    CCancellingClock clock;
    CPedalIdentity identity(GetBuildConfig(UpdaterBuild::Q2), loopback.MidiIn(), loopback.MidiOut(),
                            clock);
    clock.m_pIdentity = &identity;
    loopback.Start([&identity] { identity.PollReplies(); });
    const auto start = std::chrono::steady_clock::now();
    uint8_t nModel = 0;
    EXPECT_EQ(identity.Identify(LOOPBACK_DEVICE, LOOPBACK_DEVICE, nModel), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    loopback.Stop();
}

// The two family ids map to series names, and a byte outside the table, low or high, gives
// unknown.
TEST(PedalIdentity, ModelNames) {
    const std::pair<uint8_t, const char*> cases[] = {
        {0x24, "PX-30"},    {0x23, "PX-20"},   {0x22, "PX-10"},   {0x33, "Q2"},
        {0x34, "Q2P"},      {0x32, "Q1"},      {0x35, "Q1P"},     {0x21, "PX Series"},
        {0x31, "Q Series"}, {0x00, "unknown"}, {0x7F, "unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PedalModelName(c.first), c.second) << int(c.first);
}
