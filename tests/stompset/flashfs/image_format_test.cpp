/*
 * Pins the on-flash byte layout of the two image families against literal values: image sizes,
 * block and slot offsets, the image header, how many 4090-byte payloads a file needs, and the
 * exact bytes of a slot header, a directory entry and a file's chain of blocks. Each test feeds
 * constants or generated data to an encoder or geometry function and compares the result field by
 * field. A change to any offset or field order therefore shows up as a byte mismatch at a named
 * position.
 */
#include "flashfs/image_encoder.h"

#include <gtest/gtest.h>

using namespace flashfs;

namespace {

// Copies count bytes starting at offset; the iterators are not checked, so the caller must keep
// offset + count within data.
Bytes bytesAt(const Bytes& data, size_t offset, size_t count) {
    return Bytes(data.begin() + offset, data.begin() + offset + count);
}

} // namespace

// For each family the last data block must end exactly at the image end, e.g. Q: blockOffset(778)
// = 0x314000, plus BlockSize gives 0x315000, the image size. The values agree with blockOffset(n)
// = 0xA000 + n * 0x1000, for block 1 (0xB000) as for block 700 (0x2C6000).
TEST(ImageFormat, GeometryOfBothFamilies) {
    struct Case {
        ImageFamily family;
        size_t size;
        uint16_t lastBlock;
        size_t lastBlockOffset;
        Bytes header;
    } cases[] = {
        {ImageFamily::Px, 0x2C7000, 700, 0x2C6000, {0x55, 0xAA, 0, 1, 4, 0, 0xC8, 0, 0xC7, 0x02}},
        {ImageFamily::Q, 0x315000, 778, 0x314000, {0x55, 0xAA, 0, 1, 4, 0, 0xC8, 0, 0x15, 0x03}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(familyName(c.family));
        EXPECT_EQ(imageSize(c.family), c.size);
        EXPECT_EQ(lastDataBlock(c.family), c.lastBlock);
        EXPECT_EQ(blockOffset(c.lastBlock), c.lastBlockOffset);
        EXPECT_EQ(blockOffset(c.lastBlock) + BlockSize, c.size); // ends exactly at the image end
        EXPECT_EQ(blockNumberAt(c.lastBlockOffset), c.lastBlock);
        EXPECT_EQ(encodeImageHeader(c.family), c.header);
        ImageFamily bySize;
        ASSERT_TRUE(familyForImageSize(c.size, bySize));
        EXPECT_EQ(bySize, c.family);
        // An image one byte short must match no family, so the size lookup is an exact match
        // rather than a range.
        EXPECT_FALSE(familyForImageSize(c.size - 1, bySize));
    }
    EXPECT_EQ(blockOffset(1), 0xB000u);
    EXPECT_EQ(blockNumberAt(0xB000), 1);
    // Slot 3 sits at 0x9000; with slot 0 at 0x3000 in the writer tests, slots come every 0x2000
    // bytes, all before block 1 at 0xB000.
    EXPECT_EQ(slotOffset(3), 0x9000u);
}

// Each pair is a size and its block count, a ceiling of size / 4090: 4090 fills one payload
// exactly, 4091 spills one byte into a second, and 11295 needs three because 2 * 4090 = 8180 is
// too few.
TEST(ImageFormat, BlocksForSizeRoundsUpToWholePayloads) {
    const std::pair<size_t, size_t> cases[] = {{1, 1},    {4090, 1},  {4091, 2},  {8180, 2},
                                               {8181, 3}, {11295, 3}, {22933, 6}, {14571, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(blocksForSize(c.first), c.second) << c.first;
}

TEST(ImageFormat, SlotHeaderAndDirectoryEntryBytes) {
    // The sequence 0xA501 and the 2 come out little-endian, and the four bytes after them are
    // erased; byte 4 is the slot state, which the reader tests set to 0x00 to supersede a slot.
    EXPECT_EQ(encodeSlotHeader(0xA501, 2), (Bytes{0x01, 0xA5, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));

    // Names go in a fixed 12-byte field: shorter names are zero-padded, 12-byte names fill it with
    // no terminator, and a longer name is cut to its first 12 bytes.
    struct Case {
        std::string name;
        Bytes nameField;
    } cases[] = {
        {"COMP.TDL", {'C', 'O', 'M', 'P', '.', 'T', 'D', 'L', 0, 0, 0, 0}},
        {"HHC.raw", {'H', 'H', 'C', '.', 'r', 'a', 'w', 0, 0, 0, 0, 0}},
        {"160_COMP.TDL", {'1', '6', '0', '_', 'C', 'O', 'M', 'P', '.', 'T', 'D', 'L'}},
        {"FLST_SEQ.TDT", {'F', 'L', 'S', 'T', '_', 'S', 'E', 'Q', '.', 'T', 'D', 'T'}},
        {"LONGER_NAME.TDL", {'L', 'O', 'N', 'G', 'E', 'R', '_', 'N', 'A', 'M', 'E', '.'}},
    };
    for (const Case& c : cases) {
        // First block 0x0203 and size 0x00012345 are stored little-endian in the first 8 bytes,
        // the name field follows at byte 8, and bytes 20..23 stay erased.
        const Bytes entry = encodeDirectoryEntry(0x0203, 0x00012345, c.name);
        ASSERT_EQ(entry.size(), EntryFieldsSize);
        EXPECT_EQ(bytesAt(entry, 0, 8), (Bytes{0x03, 0x02, 0x01, 0xFF, 0x45, 0x23, 0x01, 0x00}))
            << c.name;
        EXPECT_EQ(bytesAt(entry, 8, 12), c.nameField) << c.name;
        EXPECT_EQ(bytesAt(entry, 20, 4), Bytes(4, 0xFF)) << c.name;
    }
}

// Each header is three little-endian 16-bit fields: previous block, next block (0xFFFF where there
// is none) and payload length. For example, 4091 bytes from block 3 give block 3 (none, 4, 4090)
// and block 4 (3, none, 1).
TEST(ImageFormat, FileBlocksCarryLinksAndLengths) {
    struct Case {
        size_t size;
        uint16_t first;
        std::vector<Bytes> headers; // six header bytes per block
    } cases[] = {
        {1, 3, {{0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00}}},
        {4090, 3, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFA, 0x0F}}},
        {4091, 3, {{0xFF, 0xFF, 0x04, 0x00, 0xFA, 0x0F}, {0x03, 0x00, 0xFF, 0xFF, 0x01, 0x00}}},
        {8180, 3, {{0xFF, 0xFF, 0x04, 0x00, 0xFA, 0x0F}, {0x03, 0x00, 0xFF, 0xFF, 0xFA, 0x0F}}},
        {4108, 1, {{0xFF, 0xFF, 0x02, 0x00, 0xFA, 0x0F}, {0x01, 0x00, 0xFF, 0xFF, 0x12, 0x00}}},
        {11295,
         3,
         {{0xFF, 0xFF, 0x04, 0x00, 0xFA, 0x0F},
          {0x03, 0x00, 0x05, 0x00, 0xFA, 0x0F},
          {0x04, 0x00, 0xFF, 0xFF, 0x2B, 0x0C}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes data(c.size);
        for (size_t i = 0; i < c.size; ++i)
            data[i] = static_cast<uint8_t>(i * 7 + i / 4090);
        const Bytes blocks = encodeFileBlocks(c.first, data);
        ASSERT_EQ(blocks.size(), c.headers.size() * BlockSize);
        size_t copied = 0;
        for (size_t k = 0; k < c.headers.size(); ++k) {
            const size_t at = k * BlockSize;
            EXPECT_EQ(bytesAt(blocks, at, BlockHeaderSize), c.headers[k]) << "block " << k;
            // The length field at bytes 4..5 tells how much of this block's payload to compare;
            // the rest of its 4090 bytes must be erased 0xFF.
            const size_t length = getU16(&blocks[at + 4]);
            EXPECT_EQ(bytesAt(blocks, at + BlockHeaderSize, length), bytesAt(data, copied, length));
            EXPECT_EQ(bytesAt(blocks, at + BlockHeaderSize + length, BlockPayloadSize - length),
                      Bytes(BlockPayloadSize - length, 0xFF));
            copied += length;
        }
        // The lengths must add up to the whole file, so no byte is dropped or doubled across
        // blocks.
        EXPECT_EQ(copied, c.size);
    }
}
