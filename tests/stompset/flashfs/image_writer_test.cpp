/*
 * Builds fresh images with writeFreshImage and checks them three ways: against exact bytes at
 * known offsets, by reading them back through listFiles, fileBlocks and readFile, and through
 * checkImage. Modules go in directory order from FirstModuleBlock onward. The effect list
 * FLST_SEQ.TDT takes data blocks 1 and 2 and the last directory position. Any refused input gives
 * an error string and an empty image. The last test encodes effect lists that name markers or
 * absent files and requires checkImage to report exactly one problem.
 */
#include "device_image.h"
#include "flashfs/effect_list.h"
#include "flashfs/image_checker.h"
#include "flashfs/image_reader.h"
#include "flashfs/image_writer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace flashfs;

namespace {

// An effect list naming no modules; it is encoded for Px but also passed to Q images, and the
// writer accepts it, unlike the 4090-byte list in the refusal cases.
Bytes emptyList() {
    return encodeEffectList({}, ImageFamily::Px).value;
}

// True when every byte in [from, to) is 0xFF, the erased value.
bool allErased(const Bytes& image, size_t from, size_t to) {
    return std::all_of(image.begin() + from, image.begin() + to,
                       [](uint8_t b) { return b == 0xFF; });
}

Bytes bytesAt(const Bytes& data, size_t offset, size_t count) {
    return Bytes(data.begin() + offset, data.begin() + offset + count);
}

} // namespace

TEST(ImageWriter, OneModuleOnPxGivesTheFreshLayout) {
    // 11295 bytes fill three blocks as 4090 + 4090 + 3115.
    const Bytes comp = patternBytes(11295, 7);
    const Bytes list = encodeEffectList({{"COMP.TDL", 0x01}}, ImageFamily::Px).value;
    const Result<Bytes> written = writeFreshImage(ImageFamily::Px, {{"COMP.TDL", comp}}, list);
    ASSERT_TRUE(written.ok()) << written.error;
    const Bytes& image = written.value;
    ASSERT_EQ(image.size(), 0x2C7000u);

    EXPECT_EQ(bytesAt(image, 0, 10), (Bytes{0x55, 0xAA, 0, 1, 4, 0, 0xC8, 0, 0xC7, 0x02}));
    EXPECT_TRUE(allErased(image, 10, 0x3000));
    // Slot 0 at 0x3000 holds the same bytes encodeSlotHeader(0xA501, 2) gives in the format test.
    EXPECT_EQ(bytesAt(image, 0x3000, 8), (Bytes{0x01, 0xA5, 0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    // First block 3 and size 0x2C1F = 11295, then the name; the list's entry names block 1 and
    // size 0x100C = 4108, and its 12-byte name leaves no zero padding.
    const Bytes compEntry = {0x03, 0x00, 0x01, 0xFF, 0x1F, 0x2C, 0x00, 0x00,
                             'C',  'O',  'M',  'P',  '.',  'T',  'D',  'L',
                             0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes listEntry = {0x01, 0x00, 0x01, 0xFF, 0x0C, 0x10, 0x00, 0x00,
                             'F',  'L',  'S',  'T',  '_',  'S',  'E',  'Q',
                             '.',  'T',  'D',  'T',  0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(bytesAt(image, 0x3008, 24), compEntry);
    // Each directory position takes 32 bytes, 24 of fields and 8 left erased, so position 1 starts
    // at 0x3028.
    EXPECT_EQ(bytesAt(image, 0x3020, 8), Bytes(8, 0xFF));
    EXPECT_EQ(bytesAt(image, 0x3028, 24), listEntry);
    EXPECT_TRUE(allErased(image, 0x3040, 0xB000)); // positions 2.. and slots 1 to 3

    // The list in blocks 1 and 2: 4090 + 18 bytes, the last 18 all zero.
    EXPECT_EQ(bytesAt(image, 0xB000, 6), (Bytes{0xFF, 0xFF, 0x02, 0x00, 0xFA, 0x0F}));
    // The list's first 4090 bytes fill block 1 at 0xB000, and its last 18 go to block 2, whose
    // header links back to block 1.
    EXPECT_EQ(bytesAt(image, 0xB006, 4090), bytesAt(list, 0, 4090));
    EXPECT_EQ(bytesAt(image, 0xC000, 6), (Bytes{0x01, 0x00, 0xFF, 0xFF, 0x12, 0x00}));
    EXPECT_EQ(bytesAt(image, 0xC006, 18), Bytes(18, 0x00));
    EXPECT_TRUE(allErased(image, 0xC006 + 18, 0xD000));

    // The module in blocks 3 to 5: 4090, 4090, 3115; everything after it erased.
    EXPECT_EQ(bytesAt(image, 0xD000, 6), (Bytes{0xFF, 0xFF, 0x04, 0x00, 0xFA, 0x0F}));
    EXPECT_EQ(bytesAt(image, 0xE000, 6), (Bytes{0x03, 0x00, 0x05, 0x00, 0xFA, 0x0F}));
    EXPECT_EQ(bytesAt(image, 0xF000, 6), (Bytes{0x04, 0x00, 0xFF, 0xFF, 0x2B, 0x0C}));
    EXPECT_EQ(bytesAt(image, 0xF006, 3115), bytesAt(comp, 8180, 3115));
    // Nothing is written past block 5, so the rest of the image stays erased.
    EXPECT_TRUE(allErased(image, 0xF006 + 3115, image.size()));
}

TEST(ImageWriter, LastFileMayEndExactlyAtTheLastDataBlock) {
    for (ImageFamily family : {ImageFamily::Px, ImageFamily::Q}) {
        SCOPED_TRACE(familyName(family));
        // The room the gauge promises is exactly the room the writer gives.
        const size_t free = moduleCapacityBlocks(family);
        EXPECT_EQ(free, family == ImageFamily::Px ? 698u : 776u);
        // A takes free - 1 whole blocks and B one, so B lands exactly on the last data block, e.g.
        // 700 on Px.
        std::vector<ImageFile> files = {{"A.TDL", patternBytes(4090 * (free - 1), 1)},
                                        {"B.TDL", patternBytes(4090, 2)}};
        const Result<Bytes> full = writeFreshImage(family, files, emptyList());
        ASSERT_TRUE(full.ok()) << full.error;
        const Result<std::vector<DirectoryEntry>> listed = listFiles(full.value);
        ASSERT_TRUE(listed.ok());
        const Result<std::vector<uint16_t>> last = fileBlocks(full.value, listed.value[1]);
        EXPECT_EQ(last.value, std::vector<uint16_t>{lastDataBlock(family)});
        EXPECT_EQ(readFile(full.value, listed.value[1]).value, files[1].data);

        // One more byte makes B need two blocks, the second one past the last data block, so the
        // writer refuses with an empty image.
        files[1].data.push_back(0);
        const Result<Bytes> over = writeFreshImage(family, files, emptyList());
        EXPECT_TRUE(over.value.empty());
        EXPECT_EQ(over.error,
                  "\"B.TDL\": would end at block " + std::to_string(lastDataBlock(family) + 1) +
                      ", past the last data block " + std::to_string(lastDataBlock(family)));
    }
}

TEST(ImageWriter, RefusesWhatTheFormatCannotHold) {
    // 255 modules plus the effect list fill all 256 entries of a slot, the most the writer
    // accepts.
    std::vector<ImageFile> maxFiles;
    for (int i = 0; i < 255; ++i)
        maxFiles.push_back({"X" + std::to_string(i) + ".TDL", {1}});
    EXPECT_TRUE(writeFreshImage(ImageFamily::Q, maxFiles, emptyList()).ok());

    // Shared suffix for every name refused for its form; the quoted name comes first, with bytes
    // such as NUL shown as \x escapes.
    const std::string notAName = ": not an 8.3 name of letters, digits, '_' and '-'";

    struct Case {
        const char* what;
        std::vector<ImageFile> files;
        Bytes list;
        std::string error;
    } cases[] = {
        {"257 directory entries", std::vector<ImageFile>(256, {"X.TDL", {1}}), emptyList(),
         "256 files and the effect list need 257 directory entries, a slot holds 256"},
        {"13-byte name", {{"1234_COMP.TDL", {1}}}, emptyList(), "\"1234_COMP.TDL\"" + notAName},
        {"no name", {{"", {1}}}, emptyList(), "\"\"" + notAName},
        {"zero byte in the name",
         {{std::string("A\0B.TDL", 7), {1}}},
         emptyList(),
         "\"A\\x00B.TDL\"" + notAName},
        {"a path", {{"../x.TDL", {1}}}, emptyList(), "\"../x.TDL\"" + notAName},
        {"a name twice",
         {{"A.TDL", {1}}, {"a.tdl", {2}}},
         emptyList(),
         "\"a.tdl\": a second file of that name"},
        {"the effect list's name",
         {{"FLST_SEQ.TDT", {1}}},
         emptyList(),
         "\"FLST_SEQ.TDT\": a second file of that name"},
        {"empty file",
         {{"E.TDL", {}}},
         emptyList(),
         "\"E.TDL\": an empty file has no block to start in"},
        {"short effect list",
         {{"X.TDL", {1}}},
         Bytes(4090, 0),
         "the effect list has 4090 bytes, FLST_SEQ.TDT needs 4108"},
    };
    // Every refusal must give the exact error text and an empty image, here on Q.
    for (const Case& c : cases) {
        const Result<Bytes> written = writeFreshImage(ImageFamily::Q, c.files, c.list);
        EXPECT_EQ(written.error, c.error) << c.what;
        EXPECT_TRUE(written.value.empty()) << c.what;
    }
}

// Random selections on both families read back as exactly the files written.
TEST(ImageWriter, RandomSelectionsRoundTrip) {
    // A fixed seed makes each run draw the same selections, so a failure can be replayed.
    std::mt19937 random(20240613);
    // Sizes sit on and around payload boundaries (4090, 8180), plus files of several blocks.
    const size_t sizes[] = {1, 18, 4089, 4090, 4091, 8180, 8181, 11295, 22933};
    const int types[] = {0x01, 0x03, 0x05, 0x0B, 0x0F, 0x14, 0x16, 0x0A};
    for (int round = 0; round < 24; ++round) {
        const ImageFamily family = round % 2 ? ImageFamily::Q : ImageFamily::Px;
        SCOPED_TRACE(round);
        std::vector<ImageFile> files;
        std::vector<EffectListItem> items;
        size_t blocks = 0;
        // Up to 79 files; zero gives an image that holds only the effect list.
        const size_t count = random() % 80;
        for (size_t i = 0; i < count; ++i) {
            // Two draws in three take a boundary size; the rest take any size from 1 to 40000.
            const size_t size = random() % 3 ? sizes[random() % 9] : 1 + random() % 40000;
            // Stops before the modules would exceed the data blocks less the list's two, e.g. 698
            // on Px, so every selection fits.
            if (blocks + blocksForSize(size) > lastDataBlock(family) - 2u)
                break;
            blocks += blocksForSize(size);
            // Names such as 12_M57 are unique within a round through the leading index and at most
            // 6 characters long, so the cut to 8 keeps them whole and gives an 8.3 name.
            std::string name = std::to_string(i) + "_M" + std::to_string(random() % 100);
            name = name.substr(0, 8) + (random() % 2 ? ".TDL" : ".raw");
            files.push_back({name, patternBytes(size, random())});
            items.push_back({name, types[random() % 8]});
        }
        const Result<Bytes> list = encodeEffectList(items, family);
        ASSERT_TRUE(list.ok()) << list.error;
        const Result<Bytes> image = writeFreshImage(family, files, list.value);
        ASSERT_TRUE(image.ok()) << image.error;

        EXPECT_EQ(checkImage(image.value), std::vector<std::string>());
        const Result<std::vector<DirectoryEntry>> listed = listFiles(image.value);
        ASSERT_TRUE(listed.ok()) << listed.error;
        // The directory lists every module and then the effect list.
        ASSERT_EQ(listed.value.size(), files.size() + 1);
        files.push_back({EffectListName, list.value});
        uint16_t expectedFirst = FirstModuleBlock;
        for (size_t i = 0; i < files.size(); ++i) {
            const DirectoryEntry& entry = listed.value[i];
            EXPECT_EQ(entry.position, i);
            EXPECT_EQ(entry.name, files[i].name);
            // Modules sit back to back from FirstModuleBlock in directory order; the last entry,
            // the effect list, starts at FirstDataBlock.
            EXPECT_EQ(entry.firstBlock, i + 1 < files.size() ? expectedFirst : FirstDataBlock);
            expectedFirst = static_cast<uint16_t>(expectedFirst + blocksForSize(entry.size));
            const Result<Bytes> data = readFile(image.value, entry);
            ASSERT_TRUE(data.ok()) << data.error;
            EXPECT_EQ(data.value, files[i].data) << files[i].name;
        }
    }
}

// An image whose effect list the pedal would misread is damaged, however
// sound its chains are.
TEST(ImageChecker, EffectListMustDecodeAndNameOnlyFilesOfTheImage) {
    struct Case {
        const char* what;
        // files is what the image holds and listed is what the effect list names, so the two can
        // disagree.
        std::vector<std::string> files;
        std::vector<std::string> listed;
        const char* problem; // null for a sound image
    } cases[] = {
        {"sound", {"COMP.TDL", "B_OD.TDL"}, {"COMP.TDL", "B_OD.TDL"}, nullptr},
        // No file can have these names; the list alone must still decode.
        {"module named like a marker",
         {"COMP.TDL"},
         {"COMP.TDL", ">>>"},
         "FLST_SEQ.TDT: record 5 opens group 0x00 inside group 0x01"},
        {"closing marker as a module", {}, {"<<<"}, "FLST_SEQ.TDT: record 4 closes group"},
        {"module missing",
         {"COMP.TDL"},
         {"COMP.TDL", "GHOST.TDL"},
         "FLST_SEQ.TDT names \"GHOST.TDL\", which the image does not hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ImageFile> files;
        for (const std::string& name : c.files)
            files.push_back({name, patternBytes(100, 1)});
        std::vector<EffectListItem> items;
        for (const std::string& name : c.listed)
            items.push_back({name, 0x01});
        // encodeEffectList accepts names that the checker later refuses, so the problem is found
        // only by decoding the list as stored.
        const Result<Bytes> list = encodeEffectList(items, ImageFamily::Q);
        ASSERT_TRUE(list.ok()) << list.error;
        const Result<Bytes> image = writeFreshImage(ImageFamily::Q, files, list.value);
        ASSERT_TRUE(image.ok()) << image.error;
        const std::vector<std::string> problems = checkImage(image.value);
        if (!c.problem) {
            EXPECT_EQ(problems, std::vector<std::string>());
            continue;
        }
        // The chains are sound, so the effect list must be the only problem reported.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}
