#include "packer/packer.h"
#include "resources/program_images.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

std::string WriteTemp(const std::vector<uint8_t>& data) {
    char szPath[] = "/tmp/tesk-images-XXXXXX";
    const int fd = mkstemp(szPath);
    EXPECT_GE(fd, 0);
    std::FILE* pFile = fdopen(fd, "wb");
    std::fwrite(data.data(), 1, data.size(), pFile);
    std::fclose(pFile);
    return szPath;
}

} // namespace

TEST(ProgramImages, FindsEveryImageOfThePackedFile) {
    const std::vector<CPackImage> images = {{136, std::vector<uint8_t>(0x3000, 0x5A)},
                                            {129, std::vector<uint8_t>(77, 0x11)}};
    std::vector<uint8_t> packed;
    std::string strError;
    ASSERT_TRUE(PackProgram(std::vector<uint8_t>(100, 0x90), images, 0x200, packed, strError));
    const std::string strPath = WriteTemp(packed);
    const CProgramImages source(strPath);
    std::remove(strPath.c_str()); // read once: the bytes stay valid
    for (const CPackImage& expected : images) {
        CImageData image;
        ASSERT_TRUE(source.FindImage("BIN", static_cast<int>(expected.nId), image));
        ASSERT_EQ(image.nSize, expected.data.size());
        EXPECT_EQ(std::memcmp(image.pData, expected.data.data(), image.nSize), 0);
    }
    CImageData image;
    EXPECT_FALSE(source.FindImage("BIN", 137, image));
    EXPECT_FALSE(source.FindImage("ICO", 136, image));
    EXPECT_FALSE(source.FindImage("BIN", -1, image));
}

TEST(ProgramImages, FileWithoutTableHasNoImages) {
    CImageData image;
    EXPECT_FALSE(CProgramImages("/nonexistent/program").FindImage("BIN", 136, image));
    const std::string strPath = WriteTemp(std::vector<uint8_t>(64, 0));
    EXPECT_FALSE(CProgramImages(strPath).FindImage("BIN", 136, image));
    std::remove(strPath.c_str());
}
