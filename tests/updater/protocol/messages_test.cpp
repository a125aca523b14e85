/*
 * Checks the exact bytes produced by the message builders, from short fixed requests to writes
 * that carry an address, a length, packed data and a CRC, all in 7-bit form.
 */
#include "protocol/crc32.h"
#include "protocol/seven_bit.h"
#include "protocol/sysex_messages.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

TEST(SysExMessages, ShortMessagesByteForByte) {
    EXPECT_EQ(MakeIdentityRequest(), (Bytes{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7}));
    EXPECT_EQ(MakeIdentityReply(0x24), (Bytes{0xF0, 0x7E, 0x00, 0x06, 0x02, 0x7D, 0x24, 0x00, 0x00,
                                              0x00, 0x31, 0x30, 0x30, 0x30, 0xF7}));
    EXPECT_EQ(MakeAck(0x33, 1), (Bytes{0xF0, 0x7D, 0x00, 0x33, 0x00, 0x01, 0xF7}));
    EXPECT_EQ(MakeBeginUpdate(0x21), (Bytes{0xF0, 0x7D, 0x00, 0x21, 0x01, 0xF7}));
    EXPECT_EQ(MakeEndUpdate(0x21), (Bytes{0xF0, 0x7D, 0x00, 0x21, 0x04, 0xF7}));
}

TEST(SysExMessages, EraseAndRead) {
    // Address 0xEF000 splits as 0x00, 0x60, 0x3B, 0x00, 0x00, and length 0x1000 as 0x00, 0x20,
    // 0x00, 0x00, 0x00.
    EXPECT_EQ(MakeErase(0x24, 0xEF000, 0x1000),
              (Bytes{0xF0, 0x7D, 0x00, 0x24, 0x0A, 0x00, 0x60, 0x3B, 0x00, 0x00, 0x00, 0x20, 0x00,
                     0x00, 0x00, 0xF7}));
    EXPECT_EQ(MakeRead(0x31, 0x22FFC, 4),
              (Bytes{0xF0, 0x7D, 0x00, 0x31, 0x30, 0x00, 0x7C, 0x5F, 0x08, 0x00, 0x00, 0x04, 0x00,
                     0x00, 0x00, 0x00, 0xF7}));
}

TEST(SysExMessages, WriteCarriesAddressLengthPackedDataAndCrc) {
    for (size_t n : {size_t(2048), size_t(4096), size_t(0xD98)}) {
        Bytes data(n);
        for (size_t i = 0; i < n; ++i)
            data[i] = static_cast<uint8_t>(i ^ (i >> 8));
        Bytes message = MakeWrite(0x22, 0x0F0800, data.data(), n);
        const size_t nPacked = Packed7Size(n);
        // Beyond the packed data, a write holds 5 header bytes, 5 address bytes, 2 length bytes, 5
        // CRC bytes and the final F7, which the checks below read back in that order.
        ASSERT_EQ(message.size(), WRITE_OVERHEAD + nPacked);
        EXPECT_EQ(Bytes(message.begin(), message.begin() + 5),
                  (Bytes{0xF0, 0x7D, 0x00, 0x22, 0x02}));
        EXPECT_EQ(Join7(&message[5], 5), 0x0F0800u);
        EXPECT_EQ(Join7(&message[10], 2), n);
        Bytes back(n);
        Unpack7(&message[12], nPacked, back.data());
        EXPECT_EQ(back, data);
        EXPECT_EQ(Join7(&message[12 + nPacked], 5), UpdateCrc32(data.data(), n));
        EXPECT_EQ(message.back(), 0xF7);
        // Every byte between F0 and F7 must stay below 0x80, or it would read as a MIDI status
        // byte.
        for (size_t i = 1; i + 1 < message.size(); ++i)
            ASSERT_LT(message[i], 0x80);
    }
    Bytes block(2048, 0xA5);
    // 2359 is 2341 packed bytes plus 18 bytes of framing, and 4700 is 4682 plus the same 18.
    EXPECT_EQ(MakeWrite(0x21, 0, block.data(), 2048).size(), 2359u);
    Bytes qBlock(4096, 0x5A);
    EXPECT_EQ(MakeWrite(0x31, 0, qBlock.data(), 4096).size(), 4700u);
}
