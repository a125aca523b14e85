/*
 * Drives a pedal simulator through the loopback's MIDI ports: bytes sent on the output port reach
 * the simulator, and its replies come back on the input port after any delay a fault sets. The
 * fixture starts the loopback with a callback that, under m_mutex, moves every queued input
 * message into m_received and wakes WaitFor. A test must open the output port, then set and open
 * the input device, before it sends. The simulator's Received() counts the messages it heard,
 * which shows whether a send reached it.
 */
#include "pedalsim/loopback.h"
#include "ports/sysex_queue.h"
#include "protocol/sysex_messages.h"

#include <gtest/gtest.h>

#include <mutex>

using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint8_t MODEL = 0x21;

class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The callback drains the whole input queue, not just one message, so replies that arrive
        // together are all recorded before waiting threads wake.
        m_loopback.Start([this] {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (const Bytes* pMessage = m_loopback.MidiIn().Front()) {
                m_received.push_back(*pMessage);
                m_loopback.MidiIn().PopFront();
            }
            m_cond.notify_all();
        });
    }
    // Waits at most five seconds and returns a copy of what has arrived, which may be fewer than
    // nCount messages, so callers check the size themselves.
    std::vector<Bytes> WaitFor(size_t nCount) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait_for(lock, std::chrono::seconds(5), [&] { return m_received.size() >= nCount; });
        return m_received;
    }
    bool Send(const Bytes& message) {
        return m_loopback.MidiOut().SendLong(message.data(), message.size());
    }

    // Declared before m_loopback, which is built from it; members are constructed in declaration
    // order.
    CPedalSimulator m_sim{MODEL};
    CLoopback m_loopback{m_sim};
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<Bytes> m_received;
};

} // namespace

TEST_F(LoopbackTest, OpensOnlyThePedalsPorts) {
    // -1 here and device 1 below are refused, and only LOOPBACK_DEVICE opens; a send before the
    // output port is open fails.
    EXPECT_FALSE(m_loopback.MidiOut().Open(-1));
    EXPECT_FALSE(Send(MakeIdentityRequest()));
    EXPECT_TRUE(m_loopback.MidiOut().Open(LOOPBACK_DEVICE));
    m_loopback.MidiIn().SetDevice(1);
    EXPECT_FALSE(m_loopback.MidiIn().Open());
    EXPECT_FALSE(m_loopback.MidiIn().CloseIfOpen());
    m_loopback.MidiIn().SetDevice(LOOPBACK_DEVICE);
    EXPECT_TRUE(m_loopback.MidiIn().Open());
    EXPECT_TRUE(m_loopback.MidiIn().CloseIfOpen());
    EXPECT_TRUE(m_loopback.MidiOut().Close());
    // The second Close reports false because the port is already closed.
    EXPECT_FALSE(m_loopback.MidiOut().Close());
}

// A pedal answers in order: a quick answer waits behind a slow one.
TEST_F(LoopbackTest, DeliversRepliesInOrderAfterTheirDelay) {
    CSimFault late;
    late.command = HostCommand::BeginUpdate;
    late.delay = std::chrono::milliseconds(30);
    m_sim.AddFault(late);
    m_loopback.MidiOut().Open(LOOPBACK_DEVICE);
    m_loopback.MidiIn().SetDevice(LOOPBACK_DEVICE);
    m_loopback.MidiIn().Open();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(Send(MakeBeginUpdate(MODEL)));
    EXPECT_TRUE(Send(MakeIdentityRequest()));
    std::vector<Bytes> received = WaitFor(2);
    // The begin-update reply is held 30 ms, and the identity reply, though ready at once, still
    // arrives after it.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0], (Bytes{0xF0, 0x7D, 0x00, MODEL, 0x00, 0x00, 0xF7}));
    EXPECT_EQ(received[1][4], IDENTITY_REPLY);

    m_loopback.SetSendRefused(true);
    EXPECT_FALSE(Send(MakeIdentityRequest()));
    m_loopback.SetSendRefused(false);

    // A closed input port hears nothing.
    m_loopback.MidiIn().CloseIfOpen();
    // The send succeeds and the simulator hears it; only the reply is lost. Stop comes first so
    // that m_received can be read below without the lock.
    EXPECT_TRUE(Send(MakeIdentityRequest()));
    m_loopback.Stop();
    EXPECT_EQ(m_received.size(), 2u);
    // Three messages: the begin-update request, the first identity request and the one sent to the
    // closed input; the refused send never reached the simulator.
    EXPECT_EQ(m_sim.Received().size(), 3u);
}

// A flooding pedal: the loopback's input keeps what the bound allows, first
// come first, and drops the rest, as the MIDI input does.
TEST_F(LoopbackTest, FloodKeepsTheFirstMessagesInOrder) {
    m_loopback.MidiIn().SetDevice(LOOPBACK_DEVICE);
    ASSERT_TRUE(m_loopback.MidiIn().Open());
    const auto message = [](size_t i) {
        // Each message carries i in two seven-bit bytes, so the first 16384 messages all differ
        // and the order check can tell them apart.
        return Bytes{0xF0, static_cast<uint8_t>(i & 0x7F), static_cast<uint8_t>(i >> 7), 0xF7};
    };
    // Pushes three more messages than the queue bound straight into the loopback's input; only the
    // first MAX_QUEUED_MESSAGES should come out.
    for (size_t i = 0; i < MAX_QUEUED_MESSAGES + 3; ++i)
        m_loopback.LoopbackIn().Push(message(i));
    for (size_t i = 0; i < MAX_QUEUED_MESSAGES; ++i) {
        const Bytes* pFront = m_loopback.MidiIn().Front();
        ASSERT_NE(pFront, nullptr) << i;
        EXPECT_EQ(*pFront, message(i));
        m_loopback.MidiIn().PopFront();
    }
    EXPECT_EQ(m_loopback.MidiIn().Front(), nullptr);
}
