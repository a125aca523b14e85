#pragma once

#include "flashfs/flash_format.h"

namespace flashfs {

struct SlotHeader {
    bool used = false; // false when all eight bytes are erased
    uint16_t sequence = 0;
    uint16_t lastAllocatedBlock = 0;
    uint8_t state = 0;
};

struct DirectoryEntry {
    size_t position = 0;
    std::string name;
    uint16_t firstBlock = NoBlock;
    uint32_t size = 0;
    uint8_t attribute = 0;
    uint8_t state = 0;
};

// The family is told by the image's size alone.
Result<ImageFamily> imageFamily(const Bytes& image);

// The caller has checked the image's size.
SlotHeader decodeSlotHeader(const Bytes& image, size_t slot);
bool isEmptyPosition(const Bytes& image, size_t slot, size_t position);
DirectoryEntry decodeDirectoryEntry(const Bytes& image, size_t slot, size_t position);

// The one used slot whose state is 0xFF.
Result<size_t> findCurrentSlot(const Bytes& image);

// Live entries of the slot in force in position order; empty positions and
// deleted entries are skipped.
Result<std::vector<DirectoryEntry>> listFiles(const Bytes& image);

// The file's bytes gathered along its chain. A chain that leaves the data
// blocks, reaches a block twice or does not add up to the entry's size is an
// error; nothing outside the image is ever read.
Result<Bytes> readFile(const Bytes& image, const DirectoryEntry& entry);

// The same walk, giving the file's blocks in chain order.
Result<std::vector<uint16_t>> fileBlocks(const Bytes& image, const DirectoryEntry& entry);

// A file name fit for a message: printable ASCII as it is, other bytes as \xNN.
std::string displayName(const std::string& name);

} // namespace flashfs
