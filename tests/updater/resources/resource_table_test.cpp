#include "resources/resource_table.h"

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(FindResource(read, "BIN", 129), nullptr);
    EXPECT_EQ(FindResource(read, "ICO", 136), nullptr);
}

TEST(ResourceTable, RejectsFilesWithoutOrWithDamagedTable) {
    std::vector<uint8_t> plain(300, 0);
    std::vector<CResourceEntry> read;
    EXPECT_FALSE(ReadResourceTable(plain.data(), plain.size(), read));
    EXPECT_FALSE(ReadResourceTable(plain.data(), 3, read));

    std::vector<uint8_t> outside = PackedFile({{"BIN", 1, 1041, 150, 60}}, 200);
    EXPECT_FALSE(ReadResourceTable(outside.data(), outside.size(), read));
    EXPECT_TRUE(read.empty());

    std::vector<uint8_t> truncated = PackedFile({{"BIN", 1, 1041, 0, 10}}, 200);
    truncated.erase(truncated.begin());
    EXPECT_FALSE(ReadResourceTable(truncated.data(), truncated.size(), read));
}
