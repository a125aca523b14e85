/*
 * Tests turning raw MIDI input bytes into whole SysEx messages, first with CRawSysExReader fed
 * directly and then with CAlsaIn reading a modelled kernel port on its own thread. The reader
 * takes bytes in reads of any size and hands each complete F0 to F7 message to a callback. It
 * drops stray bytes and counts the messages it gives up for size. In the CAlsaIn test the modelled
 * device injects bytes with DeviceSend, and a mutex-guarded callback collects what arrives.
 */
#include "kernelmodel/kernel_model.h"
#include "midi/alsa_in.h"
#include "midi/raw_sysex_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Feeds the stream in reads of nReadSize bytes, the last one shorter when the size does not divide
// evenly; 10 bytes in reads of 3 go as 3, 3, 3 and 1. One reader lives across all the reads, so a
// message can span them.
std::vector<Bytes> FeedInReads(const Bytes& stream, size_t nReadSize) {
    CRawSysExReader reader;
    std::vector<Bytes> messages;
    for (size_t i = 0; i < stream.size(); i += nReadSize)
        reader.Feed(stream.data() + i, std::min(nReadSize, stream.size() - i),
                    [&messages](Bytes&& message) { messages.push_back(std::move(message)); });
    return messages;
}

// nSize must be at least 2 so the start and end bytes do not overlap.
Bytes Long(size_t nSize) {
    Bytes message(nSize, 0x55);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

// However the reads cut the stream, the same messages come out.
TEST(RawSysExReader, ReadsCutAnywhereGiveTheSameMessages) {
    const Bytes a = {0xF0, 0x7D, 0x01, 0xF7};
    const Bytes b = Long(18700);
    Bytes stream = {0x90, 0x40, 0x7F}; // a note before: no message
    stream.insert(stream.end(), a.begin(), a.end());
    stream.insert(stream.end(), b.begin(), b.end());
    stream.insert(stream.end(), a.begin(), a.end());
    // The stream is 3 + 4 + 18700 + 4 = 18711 bytes, so reads of 100000 take it all at once while
    // reads of 1 cut every byte apart.
    for (size_t nReadSize : {1, 2, 3, 5, 64, 4096, 100000})
        EXPECT_EQ(FeedInReads(stream, nReadSize), (std::vector<Bytes>{a, b, a})) << nReadSize;
}

TEST(RawSysExReader, StrayBytesAreDroppedAndRealTimeBytesSkipped) {
    const Bytes clean = {0xF0, 0x7D, 0x01, 0x02, 0xF7};
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"clock and sensing inside", {0xF0, 0x7D, 0xF8, 0x01, 0xFE, 0x02, 0xF7}},
        {"a message cut by a new start", {0xF0, 0x11, 0x22, 0xF0, 0x7D, 0x01, 0x02, 0xF7}},
        {"a message cut by a channel message",
         {0xF0, 0x11, 0x90, 0x40, 0x7F, 0xF7, 0xF0, 0x7D, 0x01, 0x02, 0xF7}},
        {"data and an end without a start", {0x01, 0x02, 0xF7, 0xF0, 0x7D, 0x01, 0x02, 0xF7}},
    };
    for (const auto& [pszCase, stream] : cases)
        for (size_t nReadSize : {1, 3, 100})
            EXPECT_EQ(FeedInReads(stream, nReadSize), std::vector<Bytes>{clean})
                << pszCase << ", reads of " << nReadSize;
}

// A device that never ends its message cannot fill memory, and the next
// message still comes through.
TEST(RawSysExReader, EndlessMessageIsBoundedAndForgotten) {
    // Long followed by pop_back leaves MAX_SYSEX_SIZE + 9 bytes that start with F0 and never end;
    // the F0 that follows must still open a fresh message.
    Bytes stream = Long(MAX_SYSEX_SIZE + 10);
    stream.pop_back();
    const Bytes after = {0xF0, 0x01, 0xF7};
    stream.insert(stream.end(), after.begin(), after.end());
    CRawSysExReader reader;
    std::vector<Bytes> messages;
    reader.Feed(stream.data(), stream.size(),
                [&messages](Bytes&& message) { messages.push_back(std::move(message)); });
    EXPECT_EQ(messages, std::vector<Bytes>{after});
    EXPECT_EQ(reader.Dropped(), 1u);
}

// The device's bytes through the modelled raw input, read by the port's own thread.
TEST(AlsaIn, DeviceMessagesArriveWholeThroughTheRawInput) {
    CKernelModel kernel{CKernelModelConfig()};
    const std::unique_ptr<IAlsaApi> pApi = kernel.Api();
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Bytes> messages;
    CAlsaIn in(*pApi, [&](Bytes&& message) {
        std::lock_guard<std::mutex> lock(mutex);
        messages.push_back(std::move(message));
        arrived.notify_all();
    });
    // The first Open must succeed; a second CAlsaIn on another Api handle from the same kernel is
    // then refused the port.
    ASSERT_TRUE(in.Open(kernel.Port()));
    // Held by someone else: the caller falls back to the sequencer's input.
    const std::unique_ptr<IAlsaApi> pSecondApi = kernel.Api();
    CAlsaIn second(*pSecondApi, [](Bytes&&) {});
    EXPECT_FALSE(second.Open(kernel.Port()));

    const Bytes reply = Long(18700);
    // The 18700-byte reply arrives in two sends cut at 5000, so the port's thread must join them
    // before the callback fires.
    kernel.DeviceSend(Bytes(reply.begin(), reply.begin() + 5000));
    kernel.DeviceSend(Bytes(reply.begin() + 5000, reply.end()));
    kernel.DeviceSend({0xF0, 0x01, 0xF7});
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate is rechecked under the mutex, so a spurious wakeup or the notification for the
    // first message alone does not end the wait; ten seconds bounds a hung thread.
    ASSERT_TRUE(arrived.wait_for(lock, std::chrono::seconds(10),
                                 [&messages] { return messages.size() == 2; }));
    EXPECT_EQ(messages[0], reply);
    EXPECT_EQ(messages[1], (Bytes{0xF0, 0x01, 0xF7}));
    // The callback takes the same mutex, so it is released before Close rather than held while the
    // port shuts down.
    lock.unlock();
    in.Close();
    EXPECT_FALSE(in.IsOpen());
}

} // namespace
