#pragma once

#include <cstddef>
#include <cstdint>

// Read-only bytes of one "BIN" resource; valid for the life of the process.
struct CImageData {
    const uint8_t* pData = nullptr;
    size_t nSize = 0;
};

// Where a build finds its firmware images: generated data in tests, the
// program's own packed file in the real updater.
class IImageSource {
public:
    virtual ~IImageSource() = default;
    // False when no resource of that type and id exists.
    virtual bool FindImage(const char* pszType, int nId, CImageData& image) const = 0;
    // False when the source carries a checksum list and the "BIN" image of
    // that id is missing from it or differs from its entry. A source without
    // a list (generated images, a program packed before the list) has nothing
    // to check against.
    virtual bool MatchesChecksum(int /*nId*/) const { return true; }
};
