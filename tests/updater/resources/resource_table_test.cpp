/*
 * Exercises the resource-table reader and the image checksum list: each table is encoded, read
 * back and searched, and misplaced or damaged input must be refused. Reader inputs are a run of
 * data bytes with the encoded table after them.
 */
#include "resources/image_checksums.h"
#include "resources/resource_table.h"

#include <gtest/gtest.h>

namespace {

// Lays out nDataSize filler bytes and then the table encoded for that data size, so entry offsets
// are checked against that data region.
std::vector<uint8_t> PackedFile(const std::vector<CResourceEntry>& entries, size_t nDataSize) {
    std::vector<uint8_t> file(nDataSize, 0xAB);
    std::vector<uint8_t> table = EncodeResourceTable(entries, static_cast<uint32_t>(nDataSize));
    file.insert(file.end(), table.begin(), table.end());
    return file;
}

} // namespace

TEST(ResourceTable, RoundTripAndLookupByTypeAndId) {
    std::vector<CResourceEntry> entries = {{"BIN", 137, 1041, 100, 50}, {"BIN", 136, 1041, 10, 90}};
    std::vector<uint8_t> file = PackedFile(entries, 200);
    std::vector<CResourceEntry> read;
    ASSERT_TRUE(ReadResourceTable(file.data(), file.size(), read));
    ASSERT_EQ(read.size(), 2u);
    const CResourceEntry* e = FindResource(read, "BIN", 137);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nOffset, 100u);
    EXPECT_EQ(e->nSize, 50u);
    EXPECT_EQ(e->nLanguage, 1041u);
    // A lookup needs both the type and the id: no entry has id 129, and id 136 exists only as BIN.
    EXPECT_EQ(FindResource(read, "BIN", 129), nullptr);
    EXPECT_EQ(FindResource(read, "ICO", 136), nullptr);
}

TEST(ResourceTable, RejectsFilesWithoutOrWithDamagedTable) {
    std::vector<uint8_t> plain(300, 0);
    std::vector<CResourceEntry> read;
    EXPECT_FALSE(ReadResourceTable(plain.data(), plain.size(), read));
    EXPECT_FALSE(ReadResourceTable(plain.data(), 3, read));

    // Offset 150 plus size 60 ends at 210, past the 200 data bytes, so the table is refused and
    // the output left empty.
    std::vector<uint8_t> outside = PackedFile({{"BIN", 1, 1041, 150, 60}}, 200);
    EXPECT_FALSE(ReadResourceTable(outside.data(), outside.size(), read));
    EXPECT_TRUE(read.empty());

    std::vector<uint8_t> truncated = PackedFile({{"BIN", 1, 1041, 0, 10}}, 200);
    // With one byte gone from the front, the file no longer matches what the table was encoded
    // for, and the reader must refuse it.
    truncated.erase(truncated.begin());
    EXPECT_FALSE(ReadResourceTable(truncated.data(), truncated.size(), read));
}

TEST(ChecksumList, RoundTripAndTheCommonCrc32) {
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(ImageCrc32(check, sizeof check), 0xCBF43926u);
    EXPECT_EQ(ImageCrc32(check, 0), 0u);

    const std::vector<CImageChecksum> list = {{142, 0x23000, 0xDEADBEEF}, {129, 1, 0}};
    const std::vector<uint8_t> data = EncodeChecksumList(list);
    // Each entry takes a fixed CHECKSUM_ENTRY_SIZE bytes, and the first byte holds the first
    // entry's id, 142.
    ASSERT_EQ(data.size(), 2 * CHECKSUM_ENTRY_SIZE);
    EXPECT_EQ(data[0], 142);
    std::vector<CImageChecksum> read;
    ASSERT_TRUE(DecodeChecksumList(data.data(), data.size(), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(FindChecksum(read, 142)->nSize, 0x23000u);
    EXPECT_EQ(FindChecksum(read, 142)->nCrc, 0xDEADBEEFu);
    EXPECT_EQ(FindChecksum(read, 136), nullptr);
    // A length one byte short of whole entries is refused and empties the output.
    EXPECT_FALSE(DecodeChecksumList(data.data(), data.size() - 1, read));
    EXPECT_TRUE(read.empty());
}
