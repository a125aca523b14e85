#include "ports/sysex_queue.h"

#include <gtest/gtest.h>

// A flooding device: what does not fit is dropped and counted, and what was
// queued first is kept, in order.
TEST(SysExQueue, DropsWhatExceedsTheBound) {
    CSysExQueue queue;
    for (size_t i = 0; i < MAX_QUEUED_MESSAGES + 10; ++i)
        queue.Push({0xF0, static_cast<uint8_t>(i & 0x7F), 0xF7});
    EXPECT_EQ(queue.Size(), MAX_QUEUED_MESSAGES);
    EXPECT_EQ(queue.Dropped(), 10u);
    for (size_t i = 0; i < MAX_QUEUED_MESSAGES; ++i) {
        ASSERT_NE(queue.Front(), nullptr);
        EXPECT_EQ((*queue.Front())[1], i & 0x7F);
        queue.PopFront();
    }
    EXPECT_EQ(queue.Front(), nullptr);
    EXPECT_TRUE(queue.Push({0xF0, 0xF7}));
}
