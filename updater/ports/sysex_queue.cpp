/*
 * One mutex guards the deque and the drop count, so the filling thread and the poll thread may
 * call any method at the same time. Push refuses once MAX_QUEUED_MESSAGES are held.
 */
#include "ports/sysex_queue.h"

bool CSysExQueue::Push(std::vector<uint8_t> message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.size() >= MAX_QUEUED_MESSAGES) {
        ++m_nDropped;
        return false;
    }
    m_queue.push_back(std::move(message));
    return true;
}

const std::vector<uint8_t>* CSysExQueue::Front() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // deque's push_back leaves existing elements in place, so this pointer stays usable while only
    // pushes happen.
    return m_queue.empty() ? nullptr : &m_queue.front();
}

void CSysExQueue::PopFront() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_queue.empty())
        m_queue.pop_front();
}

size_t CSysExQueue::Size() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

size_t CSysExQueue::Dropped() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDropped;
}
