#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Numbers travel as 7-bit groups, least significant group first: 5 bytes for
// an address or size, 2 bytes for a block length.
void Split7(uint32_t nValue, uint8_t* pOut, int nBytes);
uint32_t Join7(const uint8_t* pIn, int nBytes);
void AppendSplit7(std::vector<uint8_t>& message, uint32_t nValue, int nBytes);

// Data travels 7-in-8: each group of up to 7 bytes is led by a byte that
// collects their top bits (bit 6 for the first byte of the group).
size_t Packed7Size(size_t nData);
// Both return the number of bytes written to pOut.
size_t Pack7(const uint8_t* pData, size_t nData, uint8_t* pOut);
size_t Unpack7(const uint8_t* pPacked, size_t nPacked, uint8_t* pOut);
