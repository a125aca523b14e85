#include "sysex_queue.h"

bool CSysExQueue::Push(std::vector<uint8_t> message) {
    if (m_queue.size() >= MAX_QUEUED_MESSAGES) {
        ++m_nDropped;
        return false;
    }
    m_queue.push_back(std::move(message));
    return true;
}

const std::vector<uint8_t>* CSysExQueue::Front() const {
    return m_queue.empty() ? nullptr : &m_queue.front();
}

void CSysExQueue::PopFront() {
    if (!m_queue.empty())
        m_queue.pop_front();
}
