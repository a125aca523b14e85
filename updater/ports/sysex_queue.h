#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

// Messages kept for the poll. A pedal sends one reply per message it gets and
// a request now and then, so a poll finds a handful at most.
constexpr size_t MAX_QUEUED_MESSAGES = 1024;

// The input queue: complete messages, oldest first. Beyond MAX_QUEUED_MESSAGES
// new messages are dropped and counted, so a flooding device cannot grow it
// without limit. Not locked: its owner guards it.
class CSysExQueue {
public:
    // False when the queue was full and the message dropped.
    bool Push(std::vector<uint8_t> message);
    // Oldest message, or null when empty; valid until it is popped.
    const std::vector<uint8_t>* Front() const;
    void PopFront();
    size_t Size() const { return m_queue.size(); }
    size_t Dropped() const { return m_nDropped; }

private:
    std::deque<std::vector<uint8_t>> m_queue;
    size_t m_nDropped = 0;
};
