#pragma once

#include "flashfs/flash_format.h"

namespace flashfs {

// The 10 bytes at image offset 0.
Bytes encodeImageHeader(ImageFamily family);

// The 8 bytes at the start of a directory slot, state "in force".
Bytes encodeSlotHeader(uint16_t sequence, uint16_t lastAllocatedBlock);

// Entry bytes 8 to 31; a name longer than the 12-byte field is cut.
Bytes encodeDirectoryEntry(uint16_t firstBlock, uint32_t size, const std::string& name);

// The file laid out in consecutive blocks firstBlock, firstBlock + 1, ...:
// blocksForSize(size) blocks of 4096 bytes each.
Bytes encodeFileBlocks(uint16_t firstBlock, const uint8_t* data, size_t size);
inline Bytes encodeFileBlocks(uint16_t firstBlock, const Bytes& data) {
    return encodeFileBlocks(firstBlock, data.data(), data.size());
}

// One block header; the chain links of files laid out by other means than
// encodeFileBlocks (the device's own allocation) use it too.
void putBlockHeader(uint8_t* block, uint16_t previous, uint16_t next, uint16_t length);

} // namespace flashfs
