/*
 * Lays out a fresh image in one pass once every input has passed its checks. Files are checked and
 * given consecutive blocks from block 3 in the order given. Then the erased image gets its header,
 * slot 0's header, one entry per file at positions 0 onward, and each file's blocks. The effect
 * list takes the next entry and blocks 1 and 2. Any refusal returns before the image is built, so
 * no partial image is returned.
 */
#include "flashfs/image_writer.h"

#include "flashfs/image_encoder.h"
#include "flashfs/image_reader.h"

#include <algorithm>
#include <set>

namespace flashfs {

namespace {

std::string fileError(const ImageFile& file, const std::string& what) {
    return "\"" + displayName(file.name) + "\": " + what;
}

// Checks run in order: name form, then a clash with an earlier name ignoring case, then emptiness.
// A file with a bad name is refused without entering keys.
std::string refusal(const ImageFile& file, std::set<std::string>& keys) {
    if (!isFileName(file.name))
        return fileError(file, "not an 8.3 name of letters, digits, '_' and '-'");
    if (!keys.insert(nameKey(file.name)).second)
        return fileError(file, "a second file of that name");
    if (file.data.empty())
        return fileError(file, "an empty file has no block to start in");
    return {};
}

void place(Bytes& image, size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), image.begin() + offset);
}

} // namespace

Result<Bytes> writeFreshImage(ImageFamily family, const std::vector<ImageFile>& files,
                              const Bytes& effectList) {
    using Image = Result<Bytes>;
    // Blocks 1 and 2 are set aside for the list. 4108 bytes take exactly two 4090-byte payloads,
    // so any other size would not match that layout.
    if (effectList.size() != EffectListSize)
        return Image::failure("the effect list has " + std::to_string(effectList.size()) +
                              " bytes, " + EffectListName + " needs " +
                              std::to_string(EffectListSize));
    // One more entry than files, for the effect list.
    if (files.size() + 1 > EntriesPerSlot)
        return Image::failure(std::to_string(files.size()) + " files and the effect list need " +
                              std::to_string(files.size() + 1) +
                              " directory entries, a slot holds " + std::to_string(EntriesPerSlot));
    const uint16_t last = lastDataBlock(family);
    std::vector<uint16_t> firstBlocks;
    size_t nextBlock = FirstModuleBlock;
    // Seeding the set means a file named "FLST_SEQ.TDT", in any case, is refused as a second file
    // of that name.
    std::set<std::string> keys = {EffectListName};
    for (const ImageFile& file : files) {
        const std::string refused = refusal(file, keys);
        if (!refused.empty())
            return Image::failure(refused);
        // A 5000-byte first file needs 2 blocks and ends at 3 + 2 - 1 = 4, so the next file starts
        // at 5.
        const size_t end = nextBlock + blocksForSize(file.data.size()) - 1;
        if (end > last)
            return Image::failure(fileError(file, "would end at block " + std::to_string(end) +
                                                      ", past the last data block " +
                                                      std::to_string(last)));
        firstBlocks.push_back(static_cast<uint16_t>(nextBlock));
        nextBlock = end + 1;
    }

    // Every byte not placed below keeps the erased value 0xFF: unused slots, empty entries and
    // free blocks.
    Bytes image(imageSize(family), Erased);
    place(image, 0, encodeImageHeader(family));
    place(image, slotOffset(0), encodeSlotHeader(FreshSequence, FreshLastAllocatedBlock));
    for (size_t i = 0; i < files.size(); ++i) {
        const ImageFile& file = files[i];
        place(image, entryOffset(0, i) + EntryFieldsOffset,
              encodeDirectoryEntry(firstBlocks[i], static_cast<uint32_t>(file.data.size()),
                                   file.name));
        place(image, blockOffset(firstBlocks[i]), encodeFileBlocks(firstBlocks[i], file.data));
    }
    // The list's entry comes after the last file's, at position files.size(), which the
    // entry-count check kept within the slot.
    place(image, entryOffset(0, files.size()) + EntryFieldsOffset,
          encodeDirectoryEntry(FirstDataBlock, EffectListSize, EffectListName));
    place(image, blockOffset(FirstDataBlock), encodeFileBlocks(FirstDataBlock, effectList));
    return {std::move(image), {}};
}

} // namespace flashfs
