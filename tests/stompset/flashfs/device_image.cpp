/*
 * Builds flash images byte by byte for tests. The constructor lays down an erased image with its
 * family header. setSlot and setEntry write directory headers and entries through the flashfs
 * encoders, and putChain spreads file data along a block chain. deviceWrittenImage combines these
 * with deviceWrittenFiles, so a test can compare what it reads against the same names, blocks and
 * contents.
 */
#include "device_image.h"

#include "flashfs/effect_list.h"
#include "flashfs/image_encoder.h"

#include <algorithm>

namespace flashfs {

DeviceImage::DeviceImage(ImageFamily family) : bytes(imageSize(family), Erased) {
    const Bytes header = encodeImageHeader(family);
    std::copy(header.begin(), header.end(), bytes.begin());
}

// The state byte at offset 4 is written after the encoded header, so it overrides whatever the
// encoder left there.
void DeviceImage::setSlot(size_t slot, uint16_t sequence, uint16_t lastAllocatedBlock,
                          uint8_t state) {
    const Bytes header = encodeSlotHeader(sequence, lastAllocatedBlock);
    uint8_t* p = &bytes[slotOffset(slot)];
    std::copy(header.begin(), header.end(), p);
    p[4] = state;
}

// The state byte at offset 3 of the entry fields likewise overrides the encoded entry.
void DeviceImage::setEntry(size_t slot, size_t position, uint16_t firstBlock, uint32_t size,
                           const std::string& name, uint8_t state) {
    const Bytes entry = encodeDirectoryEntry(firstBlock, size, name);
    uint8_t* p = &bytes[entryOffset(slot, position) + EntryFieldsOffset];
    std::copy(entry.begin(), entry.end(), p);
    p[3] = state;
}

// Block k carries data from k × BlockPayloadSize onward, and the last block only the remainder.
// With a 4090-byte payload, COMP.TDL's 11295 bytes split 4090, 4090, 3115. The first block links
// to no previous block and the last to no next.
void DeviceImage::putChain(const std::vector<uint16_t>& blocks, const Bytes& data) {
    for (size_t k = 0; k < blocks.size(); ++k) {
        const size_t length = std::min(BlockPayloadSize, data.size() - k * BlockPayloadSize);
        setBlockHeader(blocks[k], k == 0 ? NoBlock : blocks[k - 1],
                       k + 1 == blocks.size() ? NoBlock : blocks[k + 1],
                       static_cast<uint16_t>(length));
        std::copy_n(data.begin() + k * BlockPayloadSize, length,
                    bytes.begin() + blockOffset(blocks[k]) + BlockHeaderSize);
    }
}

void DeviceImage::setBlockHeader(uint16_t block, uint16_t previous, uint16_t next,
                                 uint16_t length) {
    putBlockHeader(&bytes[blockOffset(block)], previous, next, length);
}

// A fixed linear congruential sequence started from the seed. Each byte is bits 16 to 23 of the
// next state, so equal seeds give equal bytes.
Bytes patternBytes(size_t size, uint32_t seed) {
    Bytes data(size);
    uint32_t state = seed * 2654435761u + 1;
    for (uint8_t& b : data) {
        state = state * 1103515245u + 12345u;
        b = static_cast<uint8_t>(state >> 16);
    }
    return data;
}

std::vector<SampleFile> deviceWrittenFiles() {
    return {{"COMP.TDL", {778, 1, 2}, patternBytes(11295, 1)},
            {"HHC.raw", {20, 7}, patternBytes(5000, 2)},
            {EffectListName, {3, 4}, encodeEffectList({{"COMP.TDL", 0x01}}, ImageFamily::Q).value}};
}

DeviceImage deviceWrittenImage() {
    DeviceImage image(ImageFamily::Q);
    image.setSlot(0, 0xA522, 7, StateLive);
    image.setSlot(1, 0xA51F, 4, StateSuperseded);
    image.setSlot(2, 0xA520, 12, StateSuperseded);
    image.setSlot(3, 0xA521, 2, StateSuperseded);
    const std::vector<SampleFile> files = deviceWrittenFiles();
    // Slot 0's last allocated block, 7, is the final block of HHC.raw's chain.
    const size_t positions[] = {0, 3, 5}; // 1 stays a gap, 2 holds a deleted entry
    for (size_t i = 0; i < files.size(); ++i) {
        image.setEntry(0, positions[i], files[i].blocks[0],
                       static_cast<uint32_t>(files[i].data.size()), files[i].name);
        image.putChain(files[i].blocks, files[i].data);
    }
    // OLD.TDL's data stays in block 12 while slot 0 marks its entry superseded.
    image.setEntry(0, 2, 12, 900, "OLD.TDL", StateSuperseded);
    image.putChain({12}, patternBytes(900, 3));
    // Older directories still name the removed file as live.
    for (size_t slot = 1; slot < SlotCount; ++slot)
        image.setEntry(slot, 0, 12, 900, "OLD.TDL");
    return image;
}

} // namespace flashfs
