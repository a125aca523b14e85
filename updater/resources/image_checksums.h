#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The checksum list the packer adds to a program, so that a damaged image is
// found before it reaches a pedal. One entry per "BIN" resource, all
// little-endian: count x { u32 id, u32 size, u32 crc }. The CRC is the common
// CRC-32 (zlib's), so a list can be checked with everyday tools.
constexpr char CHECKSUM_RESOURCE_TYPE[] = "CRC";
constexpr uint32_t CHECKSUM_RESOURCE_ID = 1;
constexpr size_t CHECKSUM_ENTRY_SIZE = 12;

struct CImageChecksum {
    uint32_t nId = 0;
    uint32_t nSize = 0;
    uint32_t nCrc = 0;
};

uint32_t ImageCrc32(const uint8_t* pData, size_t nSize);

std::vector<uint8_t> EncodeChecksumList(const std::vector<CImageChecksum>& checksums);
// False when the data is not a whole number of entries.
bool DecodeChecksumList(const uint8_t* pData, size_t nSize, std::vector<CImageChecksum>& checksums);

// The list's entry for a "BIN" id, or null.
const CImageChecksum* FindChecksum(const std::vector<CImageChecksum>& checksums, uint32_t nId);
