#include "midi/sysex_assembler.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Feeds the chunks in order and returns every message they completed.
std::vector<Bytes> Feed(CSysExAssembler& assembler, const std::vector<Bytes>& chunks) {
    std::vector<Bytes> messages;
    for (const Bytes& chunk : chunks) {
        Bytes message;
        if (assembler.Add(chunk.data(), chunk.size(), message))
            messages.push_back(message);
    }
    return messages;
}

} // namespace

TEST(SysExAssembler, JoinsChunksIntoOneMessage) {
    CSysExAssembler assembler;
    EXPECT_EQ(Feed(assembler, {{0xF0, 0x7D, 0x00}, {0x24, 0x00}, {0x00, 0xF7}}),
              (std::vector<Bytes>{{0xF0, 0x7D, 0x00, 0x24, 0x00, 0x00, 0xF7}}));
    EXPECT_EQ(Feed(assembler, {{0xF0, 0x7E, 0xF7}, {0xF0, 0x01, 0xF7}}),
              (std::vector<Bytes>{{0xF0, 0x7E, 0xF7}, {0xF0, 0x01, 0xF7}}));
}

TEST(SysExAssembler, DropsWhatIsNotSystemExclusive) {
    CSysExAssembler assembler;
    // A channel message, a continuation without a start, an empty chunk.
    EXPECT_TRUE(Feed(assembler, {{0x90, 0x40, 0x7F}, {0x01, 0xF7}, {}}).empty());
    // A start whose end was lost gives way to the next start.
    EXPECT_EQ(Feed(assembler, {{0xF0, 0x11}, {0xF0, 0x22, 0xF7}}),
              (std::vector<Bytes>{{0xF0, 0x22, 0xF7}}));
    Bytes message;
    const Bytes start = {0xF0, 0x33};
    const Bytes end = {0x44, 0xF7};
    assembler.Add(start.data(), start.size(), message);
    assembler.Reset();
    EXPECT_FALSE(assembler.Add(end.data(), end.size(), message));
}

// A device that never ends its message, in small chunks or one huge one.
TEST(SysExAssembler, DropsAMessageThatRunsPastTheLimit) {
    CSysExAssembler assembler;
    const Bytes start = {0xF0, 0x7D};
    const Bytes chunk(1000, 0x11);
    Bytes message;
    assembler.Add(start.data(), start.size(), message);
    for (int i = 0; i < 200; ++i) {
        EXPECT_FALSE(assembler.Add(chunk.data(), chunk.size(), message));
        EXPECT_LE(assembler.PendingSize(), MAX_SYSEX_SIZE);
    }
    EXPECT_EQ(assembler.Dropped(), 1u);

    Bytes huge(MAX_SYSEX_SIZE + 1, 0x22);
    huge.front() = 0xF0;
    huge.back() = 0xF7;
    EXPECT_FALSE(assembler.Add(huge.data(), huge.size(), message));
    EXPECT_EQ(assembler.Dropped(), 2u);

    // The longest kept message, and a reply after it, come through whole.
    Bytes longest(MAX_SYSEX_SIZE, 0x33);
    longest.front() = 0xF0;
    longest.back() = 0xF7;
    EXPECT_EQ(Feed(assembler, {longest, {0xF0, 0x7D, 0x00, 0x24, 0x02, 0xF7}}),
              (std::vector<Bytes>{longest, {0xF0, 0x7D, 0x00, 0x24, 0x02, 0xF7}}));
}
