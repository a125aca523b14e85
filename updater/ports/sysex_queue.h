#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// Messages kept for the poll. A pedal sends one reply per message it gets and
// a request now and then, so a poll finds a handful at most.
constexpr size_t MAX_QUEUED_MESSAGES = 1024;

// The input queue: complete messages, oldest first. Beyond MAX_QUEUED_MESSAGES
// new messages are dropped and counted, so a flooding device cannot grow it
// without limit. One thread fills it, the poll thread drains it; a message
// stays where it is until popped, so Front's pointer outlives later pushes.
class CSysExQueue {
public:
    // False when the queue was full and the message dropped.
    bool Push(std::vector<uint8_t> message);
    // Oldest message, or null when empty; valid until it is popped.
    const std::vector<uint8_t>* Front() const;
    void PopFront();
    size_t Size() const;
    size_t Dropped() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::vector<uint8_t>> m_queue;
    size_t m_nDropped = 0;
};
