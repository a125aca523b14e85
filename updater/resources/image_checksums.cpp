/*
 * Computes image CRCs and converts the checksum list between 12-byte little-endian entries and
 * CImageChecksum records, then looks entries up by id.
 */
#include "resources/image_checksums.h"

#include "protocol/crc32.h"
#include "resources/little_endian.h"

uint32_t ImageCrc32(const uint8_t* pData, size_t nSize) {
    // zlib's CRC-32: the pedal's running CRC, inverted at the end.
    return ~UpdateCrc32(pData, nSize);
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
    // This is checked before any entry is read, so a false result leaves the list empty: 24 bytes
    // give two entries, 25 give none.
    if (nSize % CHECKSUM_ENTRY_SIZE != 0)
        return false;
    for (size_t at = 0; at < nSize; at += CHECKSUM_ENTRY_SIZE)
        checksums.push_back({GetU32(pData + at), GetU32(pData + at + 4), GetU32(pData + at + 8)});
    return true;
}

// The first entry with that id wins; the pointer lives as long as the vector is unchanged.
const CImageChecksum* FindChecksum(const std::vector<CImageChecksum>& checksums, uint32_t nId) {
    for (const CImageChecksum& c : checksums)
        if (c.nId == nId)
            return &c;
    return nullptr;
}
