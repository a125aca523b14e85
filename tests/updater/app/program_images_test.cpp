/*
 * Tests how images are read back out of a packed program file. PackProgram builds the file's bytes
 * from a 100-byte stub and a list of id and data pairs, WriteTemp stores those bytes in a
 * temporary file, and CProgramImages opens the file by path. The file is removed right after the
 * CProgramImages is built, so every check after that relies on the object keeping the bytes it
 * read. The checksum suite edits the packed bytes before writing them. It uses the offsets from
 * the file's own resource table to do so, then checks MatchesChecksum for each image while
 * FindImage still succeeds.
 */
#include "packer/packer.h"
#include "resources/program_images.h"
#include "resources/resource_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

// Returns the path of a new file holding data; the caller removes it.
std::string WriteTemp(const std::vector<uint8_t>& data) {
    char szPath[] = "/tmp/tesk-images-XXXXXX";
    // mkstemp replaces the XXXXXX in place and opens the file, so the name has to be a writable
    // array and not a pointer to a literal.
    const int fd = mkstemp(szPath);
    EXPECT_GE(fd, 0);
    std::FILE* pFile = fdopen(fd, "wb");
    std::fwrite(data.data(), 1, data.size(), pFile);
    std::fclose(pFile);
    return szPath;
}

} // namespace

// Both packed images come back under type "BIN" with their exact size and bytes, while an id that
// was never packed, a type with no entries and a negative id all fail.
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

// A path that cannot be opened and a 64-byte file of zeros both give a source that finds nothing,
// rather than one that fails when it is built.
TEST(ProgramImages, FileWithoutTableHasNoImages) {
    CImageData image;
    EXPECT_FALSE(CProgramImages("/nonexistent/program").FindImage("BIN", 136, image));
    const std::string strPath = WriteTemp(std::vector<uint8_t>(64, 0));
    EXPECT_FALSE(CProgramImages(strPath).FindImage("BIN", 136, image));
    std::remove(strPath.c_str());
}

namespace {

// A packed file, optionally edited before it is read.
struct ChecksumCase {
    // The name doubles as the gtest suffix through the instantiation's name generator, so it must
    // be unique and contain only letters, digits and underscores.
    const char* pszName;
    // Receives the packed bytes together with the entries read from them before any edit, so
    // offsets always refer to the unedited layout.
    void (*edit)(std::vector<uint8_t>& file, const std::vector<CResourceEntry>& entries);
    // Expected results of MatchesChecksum for id 136 and for id 129.
    bool bMatches136; // 0x3000 bytes at the start of the images
    bool bMatches129;
};

// Dereferences FindResource's result directly, so it is only called for entries the packed table
// is known to hold.
const CResourceEntry& Entry(const std::vector<CResourceEntry>& entries, const char* pszType,
                            uint32_t nId) {
    return *FindResource(entries, pszType, nId);
}

// Writes the table of `edited` over the file's table of `entries`.
void Retable(std::vector<uint8_t>& file, const std::vector<CResourceEntry>& entries,
             const std::vector<CResourceEntry>& edited) {
    // The table is taken to sit just before the footer at the very end of the file. Its start is
    // therefore the size, less the footer, less the old entry count times the entry size. The old
    // count is used because the edited list can be shorter.
    const uint32_t nTable = static_cast<uint32_t>(file.size() - RESOURCE_FOOTER_SIZE -
                                                  entries.size() * RESOURCE_ENTRY_SIZE);
    // Cutting the file here drops both the old table and the footer, and the encoded bytes
    // appended next become the new end of the file.
    file.resize(nTable);
    const std::vector<uint8_t> table = EncodeResourceTable(edited, nTable);
    file.insert(file.end(), table.begin(), table.end());
}

// Unlists the checksum entries but leaves their bytes and every image in place.
void DropList(std::vector<uint8_t>& file, const std::vector<CResourceEntry>& entries) {
    std::vector<CResourceEntry> kept;
    for (const CResourceEntry& e : entries)
        if (e.strType != CHECKSUM_RESOURCE_TYPE)
            kept.push_back(e);
    Retable(file, entries, kept);
}

const ChecksumCase CHECKSUM_CASES[] = {
    {"Sound", [](std::vector<uint8_t>&, const std::vector<CResourceEntry>&) {}, true, true},
    {"OneFlippedByte",
     [](std::vector<uint8_t>& file, const std::vector<CResourceEntry>& entries) {
         // Offset 40 lies inside the 77-byte image 129, so only that image stops matching.
         file[Entry(entries, "BIN", 129).nOffset + 40] ^= 0x01;
     },
     true, false},
    {"ListWithoutTheImage",
     [](std::vector<uint8_t>& file, const std::vector<CResourceEntry>& entries) {
         // The list's first entry names another id.
         file[Entry(entries, CHECKSUM_RESOURCE_TYPE, CHECKSUM_RESOURCE_ID).nOffset] = 0x77;
     },
     false, true},
    {"WrongSizeInTheList",
     [](std::vector<uint8_t>& file, const std::vector<CResourceEntry>& entries) {
         // Per the case name, byte 4 of the list holds the recorded size of the first image, so
         // only 136 fails and 129 is still vouched for.
         file[Entry(entries, CHECKSUM_RESOURCE_TYPE, CHECKSUM_RESOURCE_ID).nOffset + 4] ^= 0x01;
     },
     false, true},
    {"ListThatCannotBeRead",
     [](std::vector<uint8_t>& file, const std::vector<CResourceEntry>& entries) {
         // Each checksum entry is one byte shorter than its data, so the list cannot be parsed and
         // neither image matches.
         std::vector<CResourceEntry> edited = entries;
         for (CResourceEntry& e : edited)
             if (e.strType == CHECKSUM_RESOURCE_TYPE)
                 --e.nSize;
         Retable(file, entries, edited);
     },
     false, false},
    // Packed before the list existed: nothing to check against.
    {"NoList", DropList, true, true},
    {"NoListAndAFlippedByte",
     [](std::vector<uint8_t>& file, const std::vector<CResourceEntry>& entries) {
         // The flip is made before DropList because Retable rewrites only the tail, so the image
         // offset is unchanged. With no list the flip goes unnoticed and both images still match.
         file[Entry(entries, "BIN", 129).nOffset] ^= 0x80;
         DropList(file, entries);
     },
     true, true},
};

// gtest prints a failing parameter with this, showing its name instead of raw bytes.
void PrintTo(const ChecksumCase& c, std::ostream* os) {
    *os << c.pszName;
}

class ProgramChecksums : public ::testing::TestWithParam<ChecksumCase> {};

} // namespace

INSTANTIATE_TEST_SUITE_P(ProgramImages, ProgramChecksums, ::testing::ValuesIn(CHECKSUM_CASES),
                         [](const auto& info) { return std::string(info.param.pszName); });

TEST_P(ProgramChecksums, EachImageIsVouchedForByItsEntry) {
    const std::vector<CPackImage> images = {{136, std::vector<uint8_t>(0x3000, 0x5A)},
                                            {129, std::vector<uint8_t>(77, 0x11)}};
    std::vector<uint8_t> packed;
    std::string strError;
    ASSERT_TRUE(PackProgram(std::vector<uint8_t>(100, 0x90), images, 0x200, packed, strError));
    std::vector<CResourceEntry> entries;
    // The entries come from the unedited bytes so that every edit can find the offsets it needs.
    ASSERT_TRUE(ReadResourceTable(packed.data(), packed.size(), entries));
    GetParam().edit(packed, entries);
    const std::string strPath = WriteTemp(packed);
    const CProgramImages source(strPath);
    std::remove(strPath.c_str());
    EXPECT_EQ(source.MatchesChecksum(136), GetParam().bMatches136);
    EXPECT_EQ(source.MatchesChecksum(129), GetParam().bMatches129);
    CImageData image;
    // A failed checksum does not hide the image from FindImage.
    EXPECT_TRUE(source.FindImage("BIN", 129, image)); // found all the same
}
