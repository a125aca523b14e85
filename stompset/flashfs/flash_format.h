#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Geometry and fixed values of the pedal's flash file-system image. Free of Qt
// so that the fuzzer and the command-line tools can use it as it is.
namespace flashfs {

using Bytes = std::vector<uint8_t>;

enum class ImageFamily { Px, Q };

constexpr size_t BlockSize = 4096;
constexpr size_t BlockHeaderSize = 6;
constexpr size_t BlockPayloadSize = BlockSize - BlockHeaderSize; // 4090
constexpr size_t ImageHeaderSize = 10;
constexpr size_t SlotHeaderSize = 8;
constexpr size_t SlotCount = 4;
constexpr size_t SlotSize = 0x2000;
constexpr size_t FirstSlotOffset = 0x3000;
constexpr size_t EntrySize = 32;
constexpr size_t EntriesPerSlot = SlotSize / EntrySize; // 256
// An entry's own bytes start after the 8 bytes that position 0 lends to the slot header.
constexpr size_t EntryFieldsOffset = 8;
constexpr size_t EntryFieldsSize = EntrySize - EntryFieldsOffset; // 24
constexpr size_t NameFieldSize = 12;
constexpr size_t DataAreaBase = 0xA000; // data block n lies at DataAreaBase + n * BlockSize

constexpr uint16_t NoBlock = 0xFFFF;
constexpr uint16_t FirstDataBlock = 1;
constexpr uint8_t Erased = 0xFF;
constexpr uint8_t StateLive = 0xFF;
constexpr uint8_t StateSuperseded = 0x00;
constexpr uint8_t AttributeFile = 0x01;

// A freshly laid-out image: slot 0 only, the effect list in blocks 1 and 2,
// everything else from block 3.
constexpr uint16_t FreshSequence = 0xA501;
constexpr uint16_t FreshLastAllocatedBlock = 2;
constexpr uint16_t FirstModuleBlock = 3;
constexpr const char* EffectListName = "FLST_SEQ.TDT";
constexpr size_t EffectListSize = 4108;

// The common libraries, counted once for all the effects that need them and
// written with these sizes.
constexpr const char* CommonDriveName = "CMN_DRV.TDL";
constexpr size_t CommonDriveSize = 22933;
constexpr const char* CommonBassName = "CMN_BASS.TDL";
constexpr size_t CommonBassSize = 14571;

constexpr uint16_t totalBlocks(ImageFamily family) {
    return family == ImageFamily::Px ? 711 : 789;
}
constexpr size_t imageSize(ImageFamily family) {
    return size_t(totalBlocks(family)) * BlockSize;
}
constexpr size_t largestImageSize() {
    return imageSize(ImageFamily::Px) > imageSize(ImageFamily::Q) ? imageSize(ImageFamily::Px)
                                                                  : imageSize(ImageFamily::Q);
}
const char* familyName(ImageFamily family);

// A name the pedal's directory may hold: an 8.3 name of letters, digits, '_'
// and '-' ("COMP.TDL", "160_COMP.TDL"). Lower case is kept, as the drum
// samples are named ("Clap.raw"); nothing can lead out of a folder.
bool isFileName(const std::string& name);
// The same name on a file system that ignores case: two entries that share
// it would overwrite each other on extraction.
std::string nameKey(const std::string& name);
// The family whose image has exactly this many bytes; false for any other size.
bool familyForImageSize(size_t size, ImageFamily& family);

constexpr size_t slotOffset(size_t slot) {
    return FirstSlotOffset + slot * SlotSize;
}
constexpr size_t entryOffset(size_t slot, size_t position) {
    return slotOffset(slot) + position * EntrySize;
}

constexpr size_t blocksForSize(size_t size) {
    return (size + BlockPayloadSize - 1) / BlockPayloadSize;
}
constexpr size_t blockOffset(uint16_t block) {
    return DataAreaBase + size_t(block) * BlockSize;
}
constexpr uint16_t blockNumberAt(size_t offset) {
    return static_cast<uint16_t>((offset - DataAreaBase) / BlockSize);
}
constexpr uint16_t lastDataBlock(ImageFamily family) {
    return blockNumberAt(imageSize(family) - BlockSize);
}
// Blocks a fresh image leaves for modules, after the effect list.
constexpr uint16_t moduleCapacityBlocks(ImageFamily family) {
    return static_cast<uint16_t>(lastDataBlock(family) - FirstModuleBlock + 1);
}

// Outcome of an operation that can meet a damaged image or input the format
// cannot hold; `error` names the file and the block concerned. A failed
// result carries no value, so no partial file or image escapes.
template <typename T> struct Result {
    T value{};
    std::string error;

    bool ok() const { return error.empty(); }
    static Result failure(std::string message) { return {T{}, std::move(message)}; }
};

inline uint16_t getU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t getU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void putU16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}
inline void putU32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace flashfs
