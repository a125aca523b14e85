/*
 * Runs CMidiIn and CMidiOut against two virtual pedals of one name on a private JACK server. The
 * server starts once for the suite, after TESK_MIDI_API is set to jack, and each test opens the
 * pair of virtual ports afresh. A callback records what the pedals receive, under a mutex, as
 * (pedal index, message) pairs and signals a condition variable that WaitReceived waits on. Drain
 * reads back what the pedals send from the input's queue. The tests cover name numbering, which
 * messages get queued, opening and closing, sends from two threads, and the queue's hand-off
 * between threads.
 */
#include "jack_server.h"
#include "midi/midi_in.h"
#include "midi/midi_out.h"
#include "virtualmidi/virtual_ports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

// Every data byte takes nFill; the callers pass values below 0x80.
Bytes SysEx(size_t nLength, uint8_t nFill) {
    Bytes message(nLength, nFill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

// The device number under which a port's list shows strName, or -1.
template <class TPort> int IndexOf(TPort& port, const std::string& strName) {
    const int nCount = port.DeviceCount();
    for (int i = 0; i < nCount; ++i)
        if (port.DeviceName(i) == strName)
            return i;
    return -1;
}

// Two pedals of one name on a private JACK server.
class MidiPorts : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("TESK_MIDI_API", "jack", 1);
        // Owned through the raw pointer until TearDownTestSuite deletes it.
        s_pServer = new CJackServer();
    }
    static void TearDownTestSuite() {
        delete s_pServer;
        s_pServer = nullptr;
    }

    void SetUp() override {
        // A server that failed to start fails each test with its error text.
        ASSERT_TRUE(s_pServer->Running()) << s_pServer->Error();
        std::string strError;
        m_pPedals = OpenVirtualPorts(
            "jack", "TESK PX Series", 2,
            [this](int nPair, const Bytes& message) {
                // The callback and WaitReceived share m_received, so both take the lock.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.emplace_back(nPair, message);
                m_changed.notify_all();
            },
            strError);
        ASSERT_NE(m_pPedals, nullptr) << strError;
    }

    // Messages from the queue of in, waiting up to a few seconds for nCount.
    static std::vector<Bytes> Drain(CMidiIn& in, size_t nCount) {
        std::vector<Bytes> messages;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Gives up after 20 s with whatever it has; the caller's size or equality check then
        // fails.
        while (messages.size() < nCount && std::chrono::steady_clock::now() < deadline) {
            while (const Bytes* pFront = in.Front()) {
                // Copied before PopFront, which removes the front message.
                messages.push_back(*pFront);
                in.PopFront();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return messages;
    }

    std::vector<std::pair<int, Bytes>> WaitReceived(size_t nCount) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate covers messages that came before the wait began, as well as spurious
        // wake-ups.
        m_changed.wait_for(lock, std::chrono::seconds(20),
                           [&] { return m_received.size() >= nCount; });
        return m_received;
    }

    static CJackServer* s_pServer;
    std::unique_ptr<IVirtualPorts> m_pPedals;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::pair<int, Bytes>> m_received;
};

CJackServer* MidiPorts::s_pServer = nullptr;

} // namespace

TEST_F(MidiPorts, DevicesOfOneNameAreNumbered) {
    CMidiIn in;
    CMidiOut out;
    EXPECT_GE(IndexOf(in, "TESK PX Series"), 0);
    // The numbered name follows the plain one in both lists.
    EXPECT_GT(IndexOf(in, "TESK PX Series (2)"), IndexOf(in, "TESK PX Series"));
    EXPECT_GT(IndexOf(out, "TESK PX Series (2)"), IndexOf(out, "TESK PX Series"));
    // A number past the end, or a negative one, gives an empty name.
    EXPECT_EQ(in.DeviceName(in.DeviceCount()), "");
    EXPECT_EQ(in.DeviceName(-1), "");
}

TEST_F(MidiPorts, InputQueuesWholeSystemExclusiveMessagesOnly) {
    CMidiIn in;
    // The poll is woken once per queued message, and only for those.
    std::atomic<int> nQueued{0};
    in.SetOnMessage([&nQueued] { ++nQueued; });
    in.SetDevice(IndexOf(in, "TESK PX Series (2)"));
    ASSERT_TRUE(in.Open());
    // Opening an input that is already open succeeds again.
    EXPECT_TRUE(in.Open());
    const Bytes big = SysEx(4700, 0x55);
    const Bytes noteOn = {0x90, 0x40, 0x7F};
    const Bytes small = SysEx(7, 0x01);
    ASSERT_TRUE(m_pPedals->Send(1, big.data(), big.size()));
    ASSERT_TRUE(m_pPedals->Send(1, noteOn.data(), noteOn.size()));
    ASSERT_TRUE(m_pPedals->Send(1, small.data(), small.size()));
    const Bytes other = SysEx(9, 0x02);
    ASSERT_TRUE(m_pPedals->Send(0, other.data(), other.size())); // the other pedal
    // The note-on and the other pedal's message are left out; the two SysEx messages keep their
    // order.
    EXPECT_EQ(Drain(in, 2), (std::vector<Bytes>{big, small}));
    EXPECT_EQ(in.Front(), nullptr);
    EXPECT_EQ(nQueued, 2);
}

TEST_F(MidiPorts, InputOpenAndCloseKeepTheQueue) {
    CMidiIn in;
    // With nothing open, CloseIfOpen reports false, and device -1 cannot be opened.
    EXPECT_FALSE(in.CloseIfOpen());
    in.SetDevice(-1);
    EXPECT_FALSE(in.Open());
    const int nFirst = IndexOf(in, "TESK PX Series");
    in.SetDevice(nFirst);
    ASSERT_TRUE(in.Open());
    in.SetDevice(nFirst + 1); // ignored while open
    const Bytes message = SysEx(20, 0x03);
    ASSERT_TRUE(m_pPedals->Send(0, message.data(), message.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (in.Front() == nullptr && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Closing keeps the queued message; the second close finds nothing open.
    EXPECT_TRUE(in.CloseIfOpen());
    EXPECT_FALSE(in.CloseIfOpen());
    ASSERT_NE(in.Front(), nullptr);
    EXPECT_EQ(*in.Front(), message);
    // Reopening uses the device kept through the ignored change.
    ASSERT_TRUE(in.Open());
    in.PopFront();
    ASSERT_TRUE(m_pPedals->Send(0, message.data(), message.size()));
    EXPECT_EQ(Drain(in, 1), std::vector<Bytes>{message});
}

TEST_F(MidiPorts, OutputSendsWholeMessagesFromTwoThreads) {
    CMidiOut out;
    const Bytes message = SysEx(6, 0x01);
    // Sending, opening -1 and closing all fail before a successful Open.
    EXPECT_FALSE(out.SendLong(message.data(), message.size()));
    EXPECT_FALSE(out.Open(-1));
    EXPECT_FALSE(out.Close());
    const int nSecond = IndexOf(out, "TESK PX Series (2)");
    ASSERT_TRUE(out.Open(nSecond));
    EXPECT_TRUE(out.Open(nSecond));

    // Blocks from a worker and short answers from a poll thread interleave
    // only as whole messages.
    const Bytes block = SysEx(2359, 0x2A);
    const Bytes answer = SysEx(7, 0x00);
    const int nEach = 6;
    std::thread worker([&] {
        for (int i = 0; i < nEach; ++i)
            EXPECT_TRUE(out.SendLong(block.data(), block.size()));
    });
    for (int i = 0; i < nEach; ++i)
        EXPECT_TRUE(out.SendLong(answer.data(), answer.size()));
    worker.join();
    // All twelve messages arrive at the second pedal, index 1, and each equals a whole block or a
    // whole answer, so no two sends mixed their bytes.
    const auto received = WaitReceived(2 * nEach);
    ASSERT_EQ(received.size(), size_t(2 * nEach));
    int nBlocks = 0;
    for (const auto& item : received) {
        EXPECT_EQ(item.first, 1);
        EXPECT_TRUE(item.second == block || item.second == answer);
        nBlocks += item.second == block;
    }
    EXPECT_EQ(nBlocks, nEach);
    EXPECT_TRUE(out.Close());
    // A closed output refuses sends.
    EXPECT_FALSE(out.SendLong(message.data(), message.size()));
}

TEST_F(MidiPorts, DeviceNumberStaysBoundToTheNameShown) {
    CMidiOut out;
    CMidiIn in;
    const int nSecondOut = IndexOf(out, "TESK PX Series (2)");
    const int nSecondIn = IndexOf(in, "TESK PX Series (2)");
    m_pPedals.reset(); // both pedals unplugged after the lists were filled
    // Opening by a number whose device has gone fails, for output and input alike.
    EXPECT_FALSE(out.Open(nSecondOut));
    in.SetDevice(nSecondIn);
    EXPECT_FALSE(in.Open());
}

TEST_F(MidiPorts, QueueIsSafeForOneProducerAndOneConsumer) {
    CMidiIn in;
    in.SetDevice(IndexOf(in, "TESK PX Series"));
    ASSERT_TRUE(in.Open());
    const int nCount = 60;
    // Sizes 16 to 75, with the fill masked below 0x80, make each message distinct and valid.
    std::thread pedal([&] {
        for (int i = 0; i < nCount; ++i) {
            const Bytes message = SysEx(16 + i, static_cast<uint8_t>(i & 0x7F));
            ASSERT_TRUE(m_pPedals->Send(0, message.data(), message.size()));
        }
    });
    // Drained while the pedal thread is still sending, so producer and consumer overlap, and the
    // order must be kept.
    const std::vector<Bytes> messages = Drain(in, nCount);
    pedal.join();
    ASSERT_EQ(messages.size(), size_t(nCount));
    for (int i = 0; i < nCount; ++i)
        EXPECT_EQ(messages[i], SysEx(16 + i, static_cast<uint8_t>(i & 0x7F)));
}
