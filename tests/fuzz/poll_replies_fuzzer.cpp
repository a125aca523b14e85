// PollReplies fed what a misbehaving pedal could send: any sequence of
// messages, in several batches, with and without the read-back buffer.
// Whatever comes in, the queue is drained, the read-back count stays inside
// the buffer and grows only by whole checked replies, and every answer the
// host sends is one well-formed system-exclusive message.
#include "fuzz_require.h"
#include "protocol/device_protocol.h"
#include "protocol/sysex_messages.h"

#include <algorithm>
#include <deque>

namespace {

class QueueIn : public IMidiIn {
public:
    void SetDevice(int) override {}
    bool Open() override { return true; }
    bool CloseIfOpen() override { return true; }
    const std::vector<uint8_t>* Front() override {
        return queue.empty() ? nullptr : &queue.front();
    }
    void PopFront() override { queue.pop_front(); }
    std::deque<std::vector<uint8_t>> queue;
};

class CheckingOut : public IMidiOut {
public:
    bool Open(int) override { return true; }
    bool Close() override { return true; }
    bool SendLong(const uint8_t* pData, size_t nLength) override {
        FUZZ_REQUIRE(nLength >= 2 && pData[0] == SYSEX_START && pData[nLength - 1] == SYSEX_END);
        for (size_t i = 1; i + 1 < nLength; ++i)
            FUZZ_REQUIRE(pData[i] < 0x80);
        ++sent;
        return true;
    }
    size_t sent = 0;
};

} // namespace

// Byte 0: bit 0 read-back on, bits 1-3 the number of batches less one.
// Byte 1: the model id both sides use (its low 7 bits). The rest: messages, each ending at an
// F7 byte (which it keeps); a batch boundary falls after every n-th message.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    static QueueIn in;
    static CheckingOut out;
    static CDeviceProtocol withReadBack(in, out, true);
    static CDeviceProtocol without(in, out, false);
    const bool readBack = data[0] & 1;
    const size_t batches = ((data[0] >> 1) & 7) + 1;
    CDeviceProtocol& protocol = readBack ? withReadBack : without;
    // Only a 7-bit identity reply sets it in the program.
    protocol.m_deviceModel = data[1] & 0x7F;
    protocol.ResetReadBack();
    data += 2;
    size -= 2;

    std::vector<std::vector<uint8_t>> messages;
    for (size_t start = 0; start < size;) {
        size_t end = start;
        while (end < size && data[end] != SYSEX_END)
            ++end;
        end = end < size ? end + 1 : end;
        messages.emplace_back(data + start, data + end);
        start = end;
    }

    in.queue.clear();
    out.sent = 0;
    const size_t perBatch = messages.size() / batches + 1;
    for (size_t at = 0; at < messages.size();) {
        const uint32_t countBefore = protocol.ReadBackCount();
        size_t readReplies = 0;
        size_t largestData = 0;
        const size_t first = at;
        for (size_t n = 0; n < perBatch && at < messages.size(); ++n, ++at) {
            const std::vector<uint8_t>& m = messages[at];
            if (m.size() > 10 && m[1] == MANUFACTURER_ID && m[4] == RPL_READ_DATA) {
                ++readReplies;
                largestData = std::max<size_t>(largestData, size_t(m[9]) | size_t(m[10]) << 7);
            }
        }
        // Reads owed for the batch's read replies, so that they are stored.
        if (readBack)
            for (size_t n = 0; n < readReplies; ++n)
                protocol.SendRead(0, static_cast<uint32_t>(largestData));
        in.queue.insert(in.queue.end(), messages.begin() + first, messages.begin() + at);
        const size_t sentBefore = out.sent;
        const size_t queued = in.queue.size();
        protocol.PollReplies();
        FUZZ_REQUIRE(in.queue.empty());
        FUZZ_REQUIRE(out.sent - sentBefore <= queued); // at most one answer per message
        const uint32_t count = protocol.ReadBackCount();
        FUZZ_REQUIRE(count <= READ_BACK_SIZE);
        FUZZ_REQUIRE(count >= countBefore);
        FUZZ_REQUIRE(readBack || count == 0);
        FUZZ_REQUIRE(count - countBefore <= readReplies * largestData);
    }
    return 0;
}
