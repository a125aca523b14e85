#pragma once

#include "flashfs/flash_format.h"

// Images laid out the way the pedal itself leaves them: rotated slots, gaps,
// deleted entries and chains in any block order. Tests and fuzz seeds use them.
namespace flashfs {

class DeviceImage {
public:
    explicit DeviceImage(ImageFamily family);

    void setSlot(size_t slot, uint16_t sequence, uint16_t lastAllocatedBlock, uint8_t state);
    void setEntry(size_t slot, size_t position, uint16_t firstBlock, uint32_t size,
                  const std::string& name, uint8_t state = StateLive);
    // Lays the data along the blocks in the order given, links and lengths as the format asks.
    void putChain(const std::vector<uint16_t>& blocks, const Bytes& data);
    void setBlockHeader(uint16_t block, uint16_t previous, uint16_t next, uint16_t length);

    Bytes bytes;
};

// Deterministic content that differs from block to block.
Bytes patternBytes(size_t size, uint32_t seed);

struct SampleFile {
    std::string name;
    std::vector<uint16_t> blocks;
    Bytes data;
};

// The files live in the slot in force of deviceWrittenImage(), in position order.
std::vector<SampleFile> deviceWrittenFiles();

// A Q image after many rewrites: the rotation has wrapped (slot 0 at 0xA522 in
// force, slots 1 to 3 at 0xA51F to 0xA521 superseded); the slot in force has a
// gap and a deleted entry; "COMP.TDL" runs 778 -> 1 -> 2, "HHC.raw" jumps back
// from 20 to 7, the effect list sits in blocks 3 and 4.
DeviceImage deviceWrittenImage();

} // namespace flashfs
