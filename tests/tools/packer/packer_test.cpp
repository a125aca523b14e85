#include "packer/packer.h"
#include "resources/resource_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::vector<uint8_t> Filled(size_t nSize, uint8_t nValue) {
    return std::vector<uint8_t>(nSize, nValue);
}

} // namespace

TEST(Packer, FirstImageLiesAtTheOffsetAndEveryImageIsFound) {
    const std::vector<uint8_t> program = Filled(1000, 0x7F);
    const std::vector<CPackImage> images = {{137, Filled(5000, 0xA1)},
                                            {136, Filled(300, 0xB2)},
                                            {133, Filled(1, 0xC3)},
                                            {133, Filled(5, 0xD4), "BLD"}};
    std::vector<uint8_t> packed;
    std::string strError;
    ASSERT_TRUE(PackProgram(program, images, 0x1234, packed, strError)) << strError;
    EXPECT_TRUE(std::equal(program.begin(), program.end(), packed.begin()));

    std::vector<CResourceEntry> entries;
    ASSERT_TRUE(ReadResourceTable(packed.data(), packed.size(), entries));
    ASSERT_EQ(entries.size(), images.size());
    EXPECT_EQ(FindResource(entries, "BIN", 137)->nOffset, 0x1234u);
    for (const CPackImage& image : images) {
        const CResourceEntry* pEntry = FindResource(entries, image.strType.c_str(), image.nId);
        ASSERT_NE(pEntry, nullptr) << image.nId;
        EXPECT_EQ(pEntry->nLanguage, RESOURCE_LANGUAGE_JAPANESE);
        ASSERT_EQ(pEntry->nSize, image.data.size());
        EXPECT_EQ(std::memcmp(packed.data() + pEntry->nOffset, image.data.data(), pEntry->nSize),
                  0);
    }
}

TEST(Packer, ProgramThatReachesTheOffsetIsRefused) {
    std::vector<uint8_t> packed;
    std::string strError;
    const std::vector<CPackImage> images = {{136, Filled(16, 1)}};
    EXPECT_TRUE(PackProgram(Filled(0x100, 0), images, 0x100, packed, strError));
    EXPECT_FALSE(PackProgram(Filled(0x101, 0), images, 0x100, packed, strError));
    EXPECT_NE(strError.find("0x100"), std::string::npos) << strError;
    EXPECT_FALSE(PackProgram(Filled(8, 0), {}, 0x100, packed, strError));
    EXPECT_FALSE(PackProgram(Filled(8, 0), {{136, Filled(1, 0)}, {136, Filled(2, 0)}}, 0x100,
                             packed, strError));
}
