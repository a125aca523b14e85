/*
 * Checks PackProgram, which lays images after a program at a given offset and adds a resource
 * table, by reading the packed bytes back with ReadResourceTable and FindResource. The tests check
 * where the first image lands, that each image's bytes are found through its entry, which images
 * the checksum list covers, and which inputs PackProgram refuses.
 */
#include "packer/packer.h"
#include "resources/image_checksums.h"
#include "resources/resource_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A buffer of nSize copies of nValue; the distinct values let each image's bytes be told apart.
std::vector<uint8_t> Filled(size_t nSize, uint8_t nValue) {
    return std::vector<uint8_t>(nSize, nValue);
}

} // namespace

TEST(Packer, FirstImageLiesAtTheOffsetAndEveryImageIsFound) {
    const std::vector<uint8_t> program = Filled(1000, 0x7F);
    // Id 133 appears twice, once under the default type and once as BLD, so an entry is identified
    // by type and id together.
    const std::vector<CPackImage> images = {{137, Filled(5000, 0xA1)},
                                            {136, Filled(300, 0xB2)},
                                            {133, Filled(1, 0xC3)},
                                            {133, Filled(5, 0xD4), "BLD"}};
    std::vector<uint8_t> packed;
    std::string strError;
    ASSERT_TRUE(PackProgram(program, images, 0x1234, packed, strError)) << strError;
    // The program's own bytes must stay unchanged at the start of the output.
    EXPECT_TRUE(std::equal(program.begin(), program.end(), packed.begin()));

    std::vector<CResourceEntry> entries;
    ASSERT_TRUE(ReadResourceTable(packed.data(), packed.size(), entries));
    // One entry is added for each image, plus one for the checksum list.
    ASSERT_EQ(entries.size(), images.size() + 1); // and the checksum list
    EXPECT_EQ(FindResource(entries, "BIN", 137)->nOffset, 0x1234u);
    for (const CPackImage& image : images) {
        const CResourceEntry* pEntry = FindResource(entries, image.strType.c_str(), image.nId);
        ASSERT_NE(pEntry, nullptr) << image.nId;
        EXPECT_EQ(pEntry->nLanguage, RESOURCE_LANGUAGE_JAPANESE);
        ASSERT_EQ(pEntry->nSize, image.data.size());
        // Each entry's offset and size must cover exactly that image's bytes, and each entry is
        // marked Japanese.
        EXPECT_EQ(std::memcmp(packed.data() + pEntry->nOffset, image.data.data(), pEntry->nSize),
                  0);
    }
}

// Every "BIN" image, and nothing else, is listed with its size and CRC-32.
TEST(Packer, ChecksumListCoversEveryBinImage) {
    // Only the two BIN images are listed, in input order, while the BLD image is left out.
    const std::vector<CPackImage> images = {{136, Filled(300, 0xB2)},
                                            {129, {'1', '2', '3', '4', '5', '6', '7', '8', '9'}},
                                            {1, Filled(5, 0xD4), "BLD"}};
    std::vector<uint8_t> packed;
    std::string strError;
    ASSERT_TRUE(PackProgram(Filled(10, 0), images, 0x40, packed, strError)) << strError;
    std::vector<CResourceEntry> entries;
    ASSERT_TRUE(ReadResourceTable(packed.data(), packed.size(), entries));
    const CResourceEntry* pList =
        FindResource(entries, CHECKSUM_RESOURCE_TYPE, CHECKSUM_RESOURCE_ID);
    ASSERT_NE(pList, nullptr);
    std::vector<CImageChecksum> checksums;
    ASSERT_TRUE(DecodeChecksumList(packed.data() + pList->nOffset, pList->nSize, checksums));
    ASSERT_EQ(checksums.size(), 2u);
    EXPECT_EQ(checksums[0].nId, 136u);
    EXPECT_EQ(checksums[0].nSize, 300u);
    EXPECT_EQ(checksums[0].nCrc, ImageCrc32(images[0].data.data(), 300));
    EXPECT_EQ(checksums[1].nId, 129u);
    EXPECT_EQ(checksums[1].nSize, 9u);
    EXPECT_EQ(checksums[1].nCrc, 0xCBF43926u); // the CRC-32 check value of "123456789"
}

TEST(Packer, ProgramThatReachesTheOffsetIsRefused) {
    std::vector<uint8_t> packed;
    std::string strError;
    const std::vector<CPackImage> images = {{136, Filled(16, 1)}};
    // A program exactly as long as the offset is accepted, but one byte longer is refused with a
    // message naming 0x100. An empty image list and a repeated BIN id are refused as well.
    EXPECT_TRUE(PackProgram(Filled(0x100, 0), images, 0x100, packed, strError));
    EXPECT_FALSE(PackProgram(Filled(0x101, 0), images, 0x100, packed, strError));
    EXPECT_NE(strError.find("0x100"), std::string::npos) << strError;
    EXPECT_FALSE(PackProgram(Filled(8, 0), {}, 0x100, packed, strError));
    EXPECT_FALSE(PackProgram(Filled(8, 0), {{136, Filled(1, 0)}, {136, Filled(2, 0)}}, 0x100,
                             packed, strError));
}
