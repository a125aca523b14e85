#pragma once

#include "builds/image_source.h"
#include "resources/image_checksums.h"
#include "resources/resource_table.h"

#include <string>
#include <vector>

// The "BIN" images packed into a program file, read once: by default the
// running program's own file.
class CProgramImages : public IImageSource {
public:
    explicit CProgramImages(const std::string& strPath = "/proc/self/exe");
    bool FindImage(const char* pszType, int nId, CImageData& image) const override;
    bool MatchesChecksum(int nId) const override;

private:
    std::vector<uint8_t> m_file;
    std::vector<CResourceEntry> m_entries;
    // Set when the file carries a checksum list, even one that cannot be read:
    // then no image matches.
    bool m_bChecksumList = false;
    std::vector<CImageChecksum> m_checksums;
};
