#include "flash_format.h"

namespace flashfs {

size_t imageSize(ImageFamily family) {
    return size_t(totalBlocks(family)) * BlockSize;
}

uint16_t totalBlocks(ImageFamily family) {
    return family == ImageFamily::Px ? 711 : 789;
}

uint16_t lastDataBlock(ImageFamily family) {
    return blockNumberAt(imageSize(family) - BlockSize);
}

const char* familyName(ImageFamily family) {
    return family == ImageFamily::Px ? "PX" : "Q";
}

bool familyForImageSize(size_t size, ImageFamily& family) {
    for (ImageFamily f : {ImageFamily::Px, ImageFamily::Q}) {
        if (size == imageSize(f)) {
            family = f;
            return true;
        }
    }
    return false;
}

size_t slotOffset(size_t slot) {
    return FirstSlotOffset + slot * SlotSize;
}

size_t entryOffset(size_t slot, size_t position) {
    return slotOffset(slot) + position * EntrySize;
}

size_t blocksForSize(size_t size) {
    return (size + BlockPayloadSize - 1) / BlockPayloadSize;
}

size_t blockOffset(uint16_t block) {
    return DataAreaBase + size_t(block) * BlockSize;
}

uint16_t blockNumberAt(size_t offset) {
    return static_cast<uint16_t>((offset - DataAreaBase) / BlockSize);
}

} // namespace flashfs
