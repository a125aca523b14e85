/*
 * Reads a device-written Q image through the reader functions and checks what each returns: the
 * directory slot in force, the live entries with their positions, and each file's block chain and
 * bytes. The damage test then alters one block header, entry, slot state or image byte per case.
 * It requires either that listFiles or readFile fail with a message naming the file and block, or,
 * for damage the reader tolerates, that checkImage report it. Each case starts from its own copy
 * of the image, so damages never combine.
 */
#include "device_image.h"
#include "flashfs/image_checker.h"
#include "flashfs/image_reader.h"

#include <functional>
#include <gtest/gtest.h>

using namespace flashfs;

TEST(ImageReader, DeviceWrittenImageListsAndReadsTheSlotInForce) {
    const DeviceImage image = deviceWrittenImage();
    const std::vector<SampleFile> expected = deviceWrittenFiles();

    // Slot choice follows the state byte at offset 4 of each slot header; the damage cases below
    // that rewrite that byte turn this into an error.
    const Result<size_t> slot = findCurrentSlot(image.bytes);
    ASSERT_TRUE(slot.ok()) << slot.error;
    EXPECT_EQ(slot.value, 0u); // 0xA522 in slot 0: the rotation has wrapped

    const Result<std::vector<DirectoryEntry>> files = listFiles(image.bytes);
    ASSERT_TRUE(files.ok()) << files.error;
    ASSERT_EQ(files.value.size(), expected.size()); // the gap and the deleted entry are skipped
    // Gaps keep their place in the numbering: the three live files report positions 0, 3 and 5
    // rather than 0, 1 and 2.
    const size_t positions[] = {0, 3, 5};
    for (size_t i = 0; i < expected.size(); ++i) {
        const DirectoryEntry& entry = files.value[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(entry.name, expected[i].name);
        EXPECT_EQ(entry.position, positions[i]);
        EXPECT_EQ(entry.size, expected[i].data.size());
        const Result<std::vector<uint16_t>> blocks = fileBlocks(image.bytes, entry);
        ASSERT_TRUE(blocks.ok()) << blocks.error;
        EXPECT_EQ(blocks.value, expected[i].blocks); // 778 -> 1 -> 2 and 20 -> 7
        const Result<Bytes> data = readFile(image.bytes, entry);
        ASSERT_TRUE(data.ok()) << data.error;
        EXPECT_EQ(data.value, expected[i].data);
    }
    // An undamaged image gives the checker no problems, so every problem the damage cases see
    // comes from the damage.
    EXPECT_EQ(checkImage(image.bytes), std::vector<std::string>());
}

TEST(ImageReader, FreshStyleImageHasSlotZeroInForceAndOthersUnused) {
    DeviceImage image(ImageFamily::Px);
    // setSlot takes slot, sequence, last allocated block and state; a fresh image writes only slot
    // 0 and leaves the other slots erased and unused.
    image.setSlot(0, FreshSequence, FreshLastAllocatedBlock, StateLive);
    for (size_t slot = 1; slot < SlotCount; ++slot)
        EXPECT_FALSE(decodeSlotHeader(image.bytes, slot).used);
    const Result<size_t> slot = findCurrentSlot(image.bytes);
    ASSERT_TRUE(slot.ok()) << slot.error;
    EXPECT_EQ(slot.value, 0u);
    // A later slot in force while slot 0 is superseded.
    image.setSlot(0, 0xA501, 2, StateSuperseded);
    image.setSlot(1, 0xA502, 2, StateLive);
    EXPECT_EQ(findCurrentSlot(image.bytes).value, 1u);
}

// Every damage gives an error naming the file and the block, and the checker
// finds it too; nothing is read from outside the image.
TEST(ImageReader, DamagedImagesAreRefusedWithTheFileAndBlockNamed) {
    // readerError is matched as a substring of what the reader returns; checkerProblem is null
    // when the checker's report must instead contain the reader's message.
    struct Case {
        const char* what;
        std::function<void(DeviceImage&)> damage;
        const char* readerError; // null when the reader still reads every file
        const char* checkerProblem;
    } cases[] = {
        {"link past the last block", [](DeviceImage& i) { i.setBlockHeader(1, 778, 779, 4090); },
         "\"COMP.TDL\": block 1 links to block 779, outside the data blocks 1..778", nullptr},
        {"link to block 0", [](DeviceImage& i) { i.setBlockHeader(1, 778, 0, 4090); },
         "\"COMP.TDL\": block 1 links to block 0, outside", nullptr},
        {"first block is no block",
         [](DeviceImage& i) { i.setEntry(0, 3, NoBlock, 5000, "HHC.raw"); },
         "\"HHC.raw\": first block 65535, outside the data blocks", nullptr},
        {"length above 4090", [](DeviceImage& i) { i.setBlockHeader(7, 20, NoBlock, 4091); },
         "\"HHC.raw\": block 7 holds length 4091 (1..4090 allowed)", nullptr},
        {"length 0", [](DeviceImage& i) { i.setBlockHeader(7, 20, NoBlock, 0); },
         "\"HHC.raw\": block 7 holds length 0", nullptr},
        {"short block inside the chain",
         [](DeviceImage& i) { i.setBlockHeader(20, NoBlock, 7, 910); },
         "\"HHC.raw\": block 20 holds length 910 but is not the file's last block", nullptr},
        {"entry larger than the chain",
         [](DeviceImage& i) { i.setEntry(0, 0, 778, 11296, "COMP.TDL"); },
         "\"COMP.TDL\": the chain ends at block 2 after 11295 bytes, the entry says 11296",
         nullptr},
        {"entry smaller than the chain",
         [](DeviceImage& i) { i.setEntry(0, 0, 778, 5000, "COMP.TDL"); },
         "\"COMP.TDL\": block 1 takes the chain to 8180 bytes, the entry says 5000", nullptr},
        {"cycle",
         [](DeviceImage& i) {
             // The entry claims 40000 bytes so the size checks cannot stop the walk first;
             // pointing block 2 back at 778 closes the loop 778 -> 1 -> 2 -> 778, which only a
             // check for blocks already visited can catch.
             i.setEntry(0, 0, 778, 40000, "COMP.TDL");
             i.setBlockHeader(2, 1, 778, 4090);
         },
         "\"COMP.TDL\": block 2 links to block 778, which the file already uses", nullptr},
        {"block in two live files", [](DeviceImage& i) { i.setEntry(0, 4, 2, 3115, "X.TDL"); },
         nullptr, "block 2 belongs to both \"COMP.TDL\" and \"X.TDL\""},
        {"wrong back link", [](DeviceImage& i) { i.setBlockHeader(1, 5, 2, 4090); }, nullptr,
         "\"COMP.TDL\": block 1 links back to 5, expected 778"},
        {"no slot in force", [](DeviceImage& i) { i.bytes[slotOffset(0) + 4] = 0x00; },
         "no directory slot is in force", nullptr},
        {"two slots in force", [](DeviceImage& i) { i.bytes[slotOffset(2) + 4] = 0xFF; },
         "directory slots 0 and 2 are both in force", nullptr},
        {"wrong size", [](DeviceImage& i) { i.bytes.pop_back(); },
         "image of 3231743 bytes: a flash image has 2912256 (PX) or 3231744 (Q) bytes", nullptr},
        {"damaged header", [](DeviceImage& i) { i.bytes[8] = 0xC7; }, nullptr,
         "image header differs from the Q header"},
        {"unknown slot state", [](DeviceImage& i) { i.bytes[slotOffset(1) + 4] = 0x5A; }, nullptr,
         "directory slot 1: state 0x5A is neither in force (0xFF) nor superseded (0x00)"},
        {"name with control bytes",
         [](DeviceImage& i) { i.setEntry(0, 4, 900, 1, std::string("A\nB\x01", 4)); },
         "\"A\\x0AB\\x01\": first block 900, outside", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so each damage is checked alone.
        DeviceImage image = deviceWrittenImage();
        c.damage(image);
        // readerError starts as listFiles' error and is overwritten by the first file that fails
        // to read; no further file is read after a failure.
        std::string readerError;
        const Result<std::vector<DirectoryEntry>> files = listFiles(image.bytes);
        readerError = files.error;
        for (const DirectoryEntry& entry : files.value) {
            const Result<Bytes> data = readFile(image.bytes, entry);
            if (!data.ok()) {
                readerError = data.error;
                // A failed read must return no bytes, not a partial file.
                EXPECT_TRUE(data.value.empty());
                break;
            }
        }
        if (c.readerError)
            EXPECT_NE(readerError.find(c.readerError), std::string::npos) << readerError;
        else
            EXPECT_EQ(readerError, "");
        const std::vector<std::string> problems = checkImage(image.bytes);
        ASSERT_FALSE(problems.empty());
        // When no checker-specific text is given, the checker must report the same problem the
        // reader did.
        const std::string expected = c.checkerProblem ? c.checkerProblem : c.readerError;
        bool found = false;
        for (const std::string& problem : problems)
            found = found || problem.find(expected) != std::string::npos;
        EXPECT_TRUE(found) << problems.front();
    }
}
