/*
 * Builds the bytes the writer places into a fresh image: the image header, a slot header in force,
 * the 24 field bytes of a directory entry, and a file split into linked blocks. Each function
 * returns its own buffer, and the caller places it at the offset flash_format.h gives.
 */
#include "flashfs/image_encoder.h"

#include <algorithm>

namespace flashfs {

Bytes encodeImageHeader(ImageFamily family) {
    Bytes header = {0x55, 0xAA, 0x00, 0x01, 0x04, 0x00, 0xC8, 0x00, 0x00, 0x00};
    // Bytes 8 and 9 take the family's block count, little-endian, so the two families' headers
    // differ only there.
    putU16(&header[8], totalBlocks(family));
    return header;
}

Bytes encodeSlotHeader(uint16_t sequence, uint16_t lastAllocatedBlock) {
    // Bytes 5 to 7 stay erased.
    Bytes header(SlotHeaderSize, Erased);
    putU16(&header[0], sequence);
    putU16(&header[2], lastAllocatedBlock);
    header[4] = StateLive;
    return header;
}

Bytes encodeDirectoryEntry(uint16_t firstBlock, uint32_t size, const std::string& name) {
    Bytes entry(EntryFieldsSize, Erased);
    putU16(&entry[0], firstBlock);
    entry[2] = AttributeFile;
    entry[3] = StateLive;
    putU32(&entry[4], size);
    const size_t nameLength = std::min(name.size(), NameFieldSize);
    // The whole name field is zeroed first, so a name shorter than 12 bytes ends at a zero. A
    // 12-byte name fills the field with no zero, and the reader stops at the field's end.
    std::fill_n(&entry[8], NameFieldSize, 0x00);
    std::copy_n(name.begin(), nameLength, &entry[8]);
    return entry;
}

void putBlockHeader(uint8_t* block, uint16_t previous, uint16_t next, uint16_t length) {
    putU16(block, previous);
    putU16(block + 2, next);
    putU16(block + 4, length);
}

Bytes encodeFileBlocks(uint16_t firstBlock, const uint8_t* data, size_t size) {
    const size_t count = blocksForSize(size);
    Bytes blocks(count * BlockSize, Erased);
    for (size_t k = 0; k < count; ++k) {
        uint8_t* block = &blocks[k * BlockSize];
        const uint16_t number = static_cast<uint16_t>(firstBlock + k);
        // Every block but the last is full. For 4108 bytes, count is 2: block 0 holds 4090 and
        // block 1 holds 18, and the rest of block 1 stays erased.
        const size_t length = std::min(BlockPayloadSize, size - k * BlockPayloadSize);
        putBlockHeader(block, k == 0 ? NoBlock : number - 1, k + 1 == count ? NoBlock : number + 1,
                       static_cast<uint16_t>(length));
        std::copy_n(data + k * BlockPayloadSize, length, block + BlockHeaderSize);
    }
    return blocks;
}

} // namespace flashfs
