/*
 * Checks the byte encodings used on the wire. Split7 and Join7 carry a number in 7-bit groups,
 * least significant first. Pack7 and Unpack7 carry 8-bit data as 7-bit bytes, with a leading byte
 * of top bits for each group of seven. UpdateCrc32 gives a checksum that can be carried forward as
 * a running value.
 */
#include "protocol/crc32.h"
#include "protocol/seven_bit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Bytes = std::vector<uint8_t>;

TEST(Split7, CarriesNumbersLeastSignificantGroupFirst) {
    Bytes out(5);
    // 0x22FFC in 7-bit groups from the bottom: 0x7C, then 0x22FFC >> 7 = 0x45F gives 0x5F, then
    // 0x08, and the top two groups are 0.
    Split7(0x22FFC, out.data(), 5);
    EXPECT_EQ(out, (Bytes{0x7C, 0x5F, 0x08, 0x00, 0x00}));
    Split7(0xFFFFFFFF, out.data(), 5);
    EXPECT_EQ(out, (Bytes{0x7F, 0x7F, 0x7F, 0x7F, 0x0F}));
    EXPECT_EQ(Join7(out.data(), 5), 0xFFFFFFFFu);

    Bytes length(2);
    Split7(4096, length.data(), 2);
    // 4096 is 32 times 128, so its low group is 0 and the next is 0x20.
    EXPECT_EQ(length, (Bytes{0x00, 0x20}));
    EXPECT_EQ(Join7(length.data(), 2), 4096u);
}

TEST(Pack7, CollectsTopBitsInTheLeadingByte) {
    Bytes data = {0x80, 0x01, 0xFF};
    Bytes packed(Packed7Size(data.size()));
    EXPECT_EQ(Pack7(data.data(), data.size(), packed.data()), 4u);
    // 0x50 has bit 6 set for 0x80's top bit, bit 5 clear for 0x01 and bit 4 set for 0xFF; the data
    // bytes follow with their top bits cleared.
    EXPECT_EQ(packed, (Bytes{0x50, 0x00, 0x01, 0x7F}));

    Bytes seven(7, 0xFF);
    Bytes packedSeven(Packed7Size(7));
    EXPECT_EQ(Pack7(seven.data(), 7, packedSeven.data()), 8u);
    EXPECT_EQ(packedSeven, (Bytes{0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}));

    Bytes eight = {0, 0, 0, 0, 0, 0, 0, 0x81};
    Bytes packedEight(Packed7Size(8));
    EXPECT_EQ(Pack7(eight.data(), 8, packedEight.data()), 10u);
    // Eight bytes need a second group: 0x81's top bit lands in bit 6 of the second leading byte,
    // at index 8.
    EXPECT_EQ(packedEight[8], 0x40);
    EXPECT_EQ(packedEight[9], 0x01);

    // Packed7Size adds one leading byte per started group of seven: 2048 needs 293 groups and 4096
    // needs 586.
    EXPECT_EQ(Packed7Size(2048), 2341u);
    EXPECT_EQ(Packed7Size(4096), 4682u);
}

TEST(Pack7, UnpackRestoresEveryLength) {
    for (size_t n : {0, 1, 6, 7, 8, 13, 14, 15, 2048, 3480, 4096}) {
        Bytes data(n);
        for (size_t i = 0; i < n; ++i)
            data[i] = static_cast<uint8_t>(i * 37 + 11);
        Bytes packed(Packed7Size(n));
        Pack7(data.data(), n, packed.data());
        for (uint8_t b : packed)
            ASSERT_LT(b, 0x80);
        Bytes back(n);
        EXPECT_EQ(Unpack7(packed.data(), packed.size(), back.data()), n);
        EXPECT_EQ(back, data) << n;
    }
}

TEST(UpdateCrc32, IsTheComplementOfTheUsualCrc) {
    const char* abc = "abc";
    uint32_t crc = UpdateCrc32(reinterpret_cast<const uint8_t*>(abc), 3);
    EXPECT_EQ(crc, 0xCADBBE3Du);
    EXPECT_EQ(~crc, 0x352441C2u);
    Bytes carried(5);
    Split7(crc, carried.data(), 5);
    // The CRC goes out in five 7-bit groups, 0x3D lowest, with the top four bits in 0x0C.
    EXPECT_EQ(carried, (Bytes{0x3D, 0x7C, 0x6E, 0x56, 0x0C}));

    // A running value continues over a split buffer.
    uint32_t split = UpdateCrc32(reinterpret_cast<const uint8_t*>(abc + 1), 2,
                                 UpdateCrc32(reinterpret_cast<const uint8_t*>(abc), 1));
    EXPECT_EQ(split, crc);
}
