/*
 * Joins loopback ports to a pedal simulator in one process. SendLong passes bytes to Send, which
 * runs the simulator under m_simulatorMutex and files each reply in a map ordered by due time.
 * DeliveryThread moves due replies into the input queue outside the lock, then calls the poll
 * function. Stop, which the destructor also calls, joins the thread and discards anything still
 * pending.
 */
#include "pedalsim/loopback.h"

#include <algorithm>

void CLoopbackMidiIn::SetDevice(int nDevice) {
    m_nDevice = nDevice;
}

bool CLoopbackMidiIn::Open() {
    if (m_bOpen)
        return true;
    // Only LOOPBACK_DEVICE as set by SetDevice opens, so the default of -1 fails.
    m_bOpen = m_nDevice == LOOPBACK_DEVICE;
    return m_bOpen;
}

bool CLoopbackMidiIn::CloseIfOpen() {
    // exchange reports whether the port was open, so a second close returns false.
    return m_bOpen.exchange(false);
}

const std::vector<uint8_t>* CLoopbackMidiIn::Front() {
    return m_queue.Front();
}

void CLoopbackMidiIn::PopFront() {
    m_queue.PopFront();
}

void CLoopbackMidiIn::Push(std::vector<uint8_t> message) {
    // A message that arrives while the port is closed is dropped, not kept for later.
    if (m_bOpen)
        m_queue.Push(std::move(message));
}

bool CLoopbackMidiOut::Open(int nDevice) {
    if (nDevice != LOOPBACK_DEVICE)
        return false;
    m_bOpen = true;
    return true;
}

bool CLoopbackMidiOut::Close() {
    return m_bOpen.exchange(false);
}

bool CLoopbackMidiOut::SendLong(const uint8_t* pData, size_t nLength) {
    return m_bOpen && m_loopback.Send(pData, nLength);
}

CLoopback::CLoopback(CPedalSimulator& simulator) : m_simulator(simulator) {}

CLoopback::~CLoopback() {
    Stop();
}

void CLoopback::Start(std::function<void()> poll) {
    m_poll = std::move(poll);
    m_bStop = false;
    m_thread = std::thread(&CLoopback::DeliveryThread, this);
}

void CLoopback::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_pending.clear();
    }
    m_cond.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

size_t CLoopback::CountReceived(HostCommand command) {
    std::lock_guard<std::mutex> lock(m_simulatorMutex);
    size_t nCount = 0;
    for (const CHostMessage& message : m_simulator.Received())
        nCount += message.command == command;
    return nCount;
}

bool CLoopback::HasReplyDueBy(std::chrono::steady_clock::time_point deadline) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_bDelivering covers the time after due replies have left m_pending but before poll returns,
    // so a reply being handed over is not taken for lost.
    return m_bDelivering || (!m_pending.empty() && m_pending.begin()->first <= deadline);
}

bool CLoopback::Send(const uint8_t* pData, size_t nLength) {
    if (m_bSendRefused)
        return false;
    std::vector<CSimReply> replies;
    {
        std::lock_guard<std::mutex> lock(m_simulatorMutex);
        replies = m_simulator.Receive(std::vector<uint8_t>(pData, pData + nLength));
    }
    const Clock::time_point now = Clock::now();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (CSimReply& reply : replies) {
            // m_lastDue only grows, so a reply due in 50 ms followed at once by one delayed 10 ms
            // are both due at the 50 ms mark. The multimap keeps equal keys in insertion order.
            m_lastDue = std::max(m_lastDue, now + reply.delay);
            m_pending.emplace(m_lastDue, std::move(reply.bytes));
        }
    }
    m_cond.notify_all();
    return true;
}

void CLoopback::DeliveryThread() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop) {
        if (m_pending.empty()) {
            m_cond.wait(lock);
            continue;
        }
        const Clock::time_point now = Clock::now();
        if (m_pending.begin()->first > now) {
            // A notification or a spurious wake only sends the loop back to re-check from the top.
            m_cond.wait_until(lock, m_pending.begin()->first);
            continue;
        }
        std::vector<std::vector<uint8_t>> due;
        while (!m_pending.empty() && m_pending.begin()->first <= now) {
            due.push_back(std::move(m_pending.begin()->second));
            m_pending.erase(m_pending.begin());
        }
        m_bDelivering = true;
        // The lock is released while pushing and polling, so Send and HasReplyDueBy are not
        // blocked, and a poll that sends cannot deadlock on m_mutex.
        lock.unlock();
        for (std::vector<uint8_t>& message : due)
            m_midiIn.Push(std::move(message));
        if (m_poll)
            m_poll();
        lock.lock();
        m_bDelivering = false;
    }
}
