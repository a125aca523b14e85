#pragma once

#include "pedalsim/pedal_simulator.h"
#include "ports/midi_ports.h"
#include "ports/sysex_queue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

// The device number under which the loopback ports open; any other fails.
constexpr int LOOPBACK_DEVICE = 0;

class CLoopback;

class CLoopbackMidiIn : public IMidiIn {
public:
    void SetDevice(int nDevice) override;
    bool Open() override;
    bool CloseIfOpen() override;
    const std::vector<uint8_t>* Front() override;
    void PopFront() override;

    // A message from the pedal; kept only while the port is open.
    void Push(std::vector<uint8_t> message);

private:
    CSysExQueue m_queue;
    std::atomic<int> m_nDevice{-1};
    std::atomic<bool> m_bOpen{false};
};

class CLoopbackMidiOut : public IMidiOut {
public:
    explicit CLoopbackMidiOut(CLoopback& loopback) : m_loopback(loopback) {}
    bool Open(int nDevice) override;
    bool Close() override;
    bool SendLong(const uint8_t* pData, size_t nLength) override;

private:
    CLoopback& m_loopback;
    std::atomic<bool> m_bOpen{false};
};

// Joins an updater's ports to a simulated pedal in the same process. Host
// messages reach the simulator inside SendLong; its replies enter the input
// queue from a delivery thread when their delay has passed, never before a
// reply that left earlier (a pedal answers in order), and the delivery
// thread then calls the poll function, as the updater's poll timer would.
class CLoopback {
public:
    explicit CLoopback(CPedalSimulator& simulator);
    ~CLoopback();

    IMidiIn& MidiIn() { return m_midiIn; }
    IMidiOut& MidiOut() { return m_midiOut; }
    CLoopbackMidiIn& LoopbackIn() { return m_midiIn; }

    void Start(std::function<void()> poll);
    // Stops delivering; replies not yet delivered are dropped.
    void Stop();
    // A refused send models a driver that rejects the message.
    void SetSendRefused(bool bRefused) { m_bSendRefused = bRefused; }
    // How many messages of that kind the pedal has received so far.
    size_t CountReceived(HostCommand command);
    // True while a reply due by that time has not yet been polled: a wait
    // that ends before then has not seen a lost reply, only a slow machine.
    bool HasReplyDueBy(std::chrono::steady_clock::time_point deadline);

private:
    friend class CLoopbackMidiOut;
    bool Send(const uint8_t* pData, size_t nLength);
    void DeliveryThread();

    using Clock = std::chrono::steady_clock;

    CPedalSimulator& m_simulator;
    CLoopbackMidiIn m_midiIn;
    CLoopbackMidiOut m_midiOut{*this};
    std::atomic<bool> m_bSendRefused{false};
    std::function<void()> m_poll;

    std::mutex m_simulatorMutex;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::multimap<Clock::time_point, std::vector<uint8_t>> m_pending;
    Clock::time_point m_lastDue;
    bool m_bStop = false;
    bool m_bDelivering = false;
    std::thread m_thread;
};
