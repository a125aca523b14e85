#include "resources/image_checksums.h"

#include <array>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t nValue) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(nValue >> (8 * i)));
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

} // namespace

uint32_t ImageCrc32(const uint8_t* pData, size_t nSize) {
    static const std::array<uint32_t, 256> table = MakeTable();
    uint32_t nCrc = 0xFFFFFFFFu;
    for (size_t i = 0; i < nSize; ++i)
        nCrc = table[(nCrc ^ pData[i]) & 0xFF] ^ (nCrc >> 8);
    return ~nCrc;
}

std::vector<uint8_t> EncodeChecksumList(const std::vector<CImageChecksum>& checksums) {
    std::vector<uint8_t> out;
    for (const CImageChecksum& c : checksums) {
        PutU32(out, c.nId);
        PutU32(out, c.nSize);
        PutU32(out, c.nCrc);
    }
    return out;
}

bool DecodeChecksumList(const uint8_t* pData, size_t nSize,
                        std::vector<CImageChecksum>& checksums) {
    checksums.clear();
    if (nSize % CHECKSUM_ENTRY_SIZE != 0)
        return false;
    for (size_t at = 0; at < nSize; at += CHECKSUM_ENTRY_SIZE)
        checksums.push_back({GetU32(pData + at), GetU32(pData + at + 4), GetU32(pData + at + 8)});
    return true;
}

const CImageChecksum* FindChecksum(const std::vector<CImageChecksum>& checksums, uint32_t nId) {
    for (const CImageChecksum& c : checksums)
        if (c.nId == nId)
            return &c;
    return nullptr;
}
