#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t CRC32_START = 0xFFFFFFFF;

// CRC-32 (reflected 0xEDB88320) without the final inversion: the pedal checks
// the complement of the usual CRC-32.
uint32_t UpdateCrc32(const uint8_t* pData, size_t nLength, uint32_t nCrc = CRC32_START);
