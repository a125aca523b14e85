#pragma once

#include <cstdint>
#include <vector>

// The program file's tables store 32-bit numbers little-endian, whatever the host.
inline void PutU32(std::vector<uint8_t>& out, uint32_t nValue) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
}

inline uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
