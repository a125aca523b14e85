/*
 * Reads the flash image without changing it. The image's size tells its family, and the one slot
 * in force gives the directory. Its live entries give each file's first block and size, and
 * walkChain follows the next links from there, checking each block's header. readFile and
 * fileBlocks are two views of that one walk, and displayName makes any stored name safe to put in
 * a message.
 */
#include "flashfs/image_reader.h"

#include <algorithm>
#include <cstdio>

namespace flashfs {

namespace {

std::string sizeError(size_t size) {
    return "image of " + std::to_string(size) + " bytes: a flash image has " +
           std::to_string(imageSize(ImageFamily::Px)) + " (PX) or " +
           std::to_string(imageSize(ImageFamily::Q)) + " (Q) bytes";
}

struct Chain {
    std::vector<uint16_t> blocks;
    Bytes data;
};

// Follows the next links from the entry's first block. The visited set bounds
// the walk by the number of data blocks, so a cycle ends it instead of hanging.
Result<Chain> walkChain(const Bytes& image, const DirectoryEntry& entry, bool gatherData) {
    using Walk = Result<Chain>;
    const Result<ImageFamily> family = imageFamily(image);
    if (!family.ok())
        return Walk::failure(family.error);
    const uint16_t last = lastDataBlock(family.value);
    const std::string file = "\"" + displayName(entry.name) + "\": ";
    // Indexed by block number. The range test below runs before any lookup, so the index never
    // passes last.
    std::vector<bool> visited(size_t(last) + 1, false);
    Walk result;
    uint64_t gathered = 0;
    uint16_t block = entry.firstBlock;
    uint16_t from = NoBlock;
    while (true) {
        const std::string link = from == NoBlock ? "first block " + std::to_string(block)
                                                 : "block " + std::to_string(from) +
                                                       " links to block " + std::to_string(block);
        // This test also keeps blockOffset within the image: the last data block starts exactly
        // BlockSize bytes before the image's end.
        if (block < FirstDataBlock || block > last)
            return Walk::failure(file + link + ", outside the data blocks 1.." +
                                 std::to_string(last));
        if (visited[block])
            return Walk::failure(file + link + ", which the file already uses");
        visited[block] = true;
        result.value.blocks.push_back(block);
        const uint8_t* header = &image[blockOffset(block)];
        // The back link at header offset 0 is not read; the walk uses only next and length.
        const uint16_t next = getU16(header + 2);
        const uint16_t length = getU16(header + 4);
        const std::string here = file + "block " + std::to_string(block);
        if (length == 0 || length > BlockPayloadSize)
            return Walk::failure(here + " holds length " + std::to_string(length) + " (1.." +
                                 std::to_string(BlockPayloadSize) + " allowed)");
        // Only a chain's last block may be partly filled. An entry of 4108 bytes needs 4090 in the
        // first block, then 18 in a block whose next is NoBlock.
        if (next != NoBlock && length != BlockPayloadSize)
            return Walk::failure(here + " holds length " + std::to_string(length) +
                                 " but is not the file's last block");
        // gathered is 64-bit, so adding lengths cannot wrap before it is compared with the 32-bit
        // size.
        gathered += length;
        if (gathered > entry.size)
            return Walk::failure(here + " takes the chain to " + std::to_string(gathered) +
                                 " bytes, the entry says " + std::to_string(entry.size));
        if (gatherData)
            result.value.data.insert(result.value.data.end(), header + BlockHeaderSize,
                                     header + BlockHeaderSize + length);
        if (next == NoBlock)
            break;
        from = block;
        block = next;
    }
    // Catches a chain that ends short of the entry's size; running past the size has already
    // failed above.
    if (gathered != entry.size)
        return Walk::failure(file + "the chain ends at block " + std::to_string(block) + " after " +
                             std::to_string(gathered) + " bytes, the entry says " +
                             std::to_string(entry.size));
    return result;
}

} // namespace

Result<ImageFamily> imageFamily(const Bytes& image) {
    Result<ImageFamily> result;
    // familyForImageSize writes the family only on a match; on a miss the error makes the result a
    // failure.
    if (!familyForImageSize(image.size(), result.value))
        result.error = sizeError(image.size());
    return result;
}

SlotHeader decodeSlotHeader(const Bytes& image, size_t slot) {
    const uint8_t* p = &image[slotOffset(slot)];
    SlotHeader header;
    // A slot counts as used when any of its header's eight bytes differs from 0xFF.
    header.used = std::any_of(p, p + SlotHeaderSize, [](uint8_t b) { return b != Erased; });
    header.sequence = getU16(p);
    header.lastAllocatedBlock = getU16(p + 2);
    header.state = p[4];
    return header;
}

bool isEmptyPosition(const Bytes& image, size_t slot, size_t position) {
    // The first 8 bytes of each entry belong to the slot header at position 0, so only the 24
    // field bytes decide emptiness.
    const uint8_t* p = &image[entryOffset(slot, position) + EntryFieldsOffset];
    return std::all_of(p, p + EntryFieldsSize, [](uint8_t b) { return b == Erased; });
}

DirectoryEntry decodeDirectoryEntry(const Bytes& image, size_t slot, size_t position) {
    const uint8_t* p = &image[entryOffset(slot, position) + EntryFieldsOffset];
    DirectoryEntry entry;
    entry.position = position;
    entry.firstBlock = getU16(p);
    entry.attribute = p[2];
    entry.state = p[3];
    entry.size = getU32(p + 4);
    const uint8_t* name = p + 8;
    // The name runs to the first zero byte, or all 12 bytes when there is none.
    entry.name.assign(name, std::find(name, name + NameFieldSize, 0x00));
    return entry;
}

Result<size_t> findCurrentSlot(const Bytes& image) {
    const Result<ImageFamily> family = imageFamily(image);
    if (!family.ok())
        return Result<size_t>::failure(family.error);
    std::vector<size_t> inForce;
    for (size_t slot = 0; slot < SlotCount; ++slot) {
        const SlotHeader header = decodeSlotHeader(image, slot);
        // A used slot with state 0x00 is superseded. Any state other than 0xFF leaves the slot
        // out.
        if (header.used && header.state == StateLive)
            inForce.push_back(slot);
    }
    if (inForce.empty())
        return Result<size_t>::failure("no directory slot is in force");
    // Only the first two slots in force are named, however many there are.
    if (inForce.size() > 1)
        return Result<size_t>::failure("directory slots " + std::to_string(inForce[0]) + " and " +
                                       std::to_string(inForce[1]) + " are both in force");
    return {inForce[0], {}};
}

Result<std::vector<DirectoryEntry>> listFiles(const Bytes& image) {
    const Result<size_t> slot = findCurrentSlot(image);
    if (!slot.ok())
        return Result<std::vector<DirectoryEntry>>::failure(slot.error);
    Result<std::vector<DirectoryEntry>> result;
    for (size_t position = 0; position < EntriesPerSlot; ++position) {
        if (isEmptyPosition(image, slot.value, position))
            continue;
        DirectoryEntry entry = decodeDirectoryEntry(image, slot.value, position);
        // Any state but 0x00 counts as live, not only 0xFF.
        if (entry.state != StateSuperseded)
            result.value.push_back(std::move(entry));
    }
    return result;
}

Result<Bytes> readFile(const Bytes& image, const DirectoryEntry& entry) {
    Result<Chain> chain = walkChain(image, entry, true);
    // A failure from walkChain carries an empty Chain, so the error goes out with no bytes.
    return {std::move(chain.value.data), std::move(chain.error)};
}

Result<std::vector<uint16_t>> fileBlocks(const Bytes& image, const DirectoryEntry& entry) {
    Result<Chain> chain = walkChain(image, entry, false);
    return {std::move(chain.value.blocks), std::move(chain.error)};
}

std::string displayName(const std::string& name) {
    std::string shown;
    for (unsigned char c : name) {
        // The backslash is escaped too, so a literal "\x41" in a name cannot read as an escape.
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            shown += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return shown;
}

} // namespace flashfs
