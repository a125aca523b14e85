/*
 * Lays out a packed program. The program is zero-padded to nFirstOffset, and the given images
 * follow back to back, then a generated checksum list of the "BIN" images, then an encoded
 * resource table. PackProgram checks for an empty list, an overlong program, repeated type and id
 * pairs and 32-bit overflow before it touches packed.
 */
#include "packer/packer.h"

#include "resources/image_checksums.h"
#include "resources/resource_table.h"

#include <cstdio>
#include <limits>

namespace {

// Images of any other type, and this list itself, get no CRC32 entry.
CPackImage ChecksumList(const std::vector<CPackImage>& images) {
    std::vector<CImageChecksum> checksums;
    for (const CPackImage& image : images)
        if (image.strType == "BIN")
            checksums.push_back({image.nId, static_cast<uint32_t>(image.data.size()),
                                 ImageCrc32(image.data.data(), image.data.size())});
    return {CHECKSUM_RESOURCE_ID, EncodeChecksumList(checksums), CHECKSUM_RESOURCE_TYPE};
}

} // namespace

bool PackProgram(const std::vector<uint8_t>& program, const std::vector<CPackImage>& given,
                 uint32_t nFirstOffset, std::vector<uint8_t>& packed, std::string& strError) {
    if (given.empty()) {
        strError = "no image to pack";
        return false;
    }
    std::vector<CPackImage> images = given;
    // The list is computed from the given images only, then checked for duplicates and packed like
    // any other image.
    images.push_back(ChecksumList(given));
    // A program exactly nFirstOffset bytes long passes, and the padding below then adds nothing.
    if (program.size() > nFirstOffset) {
        char szText[160];
        std::snprintf(szText, sizeof szText,
                      "the program is %zu bytes long and does not end before 0x%X, where image "
                      "%u must start",
                      program.size(), nFirstOffset, images.front().nId);
        strError = szText;
        return false;
    }
    // The sum is 64-bit so that image sizes past 4 GiB cannot wrap around before the check below.
    uint64_t nEnd = nFirstOffset;
    for (size_t i = 0; i < images.size(); ++i) {
        for (size_t j = 0; j < i; ++j)
            if (images[j].nId == images[i].nId && images[j].strType == images[i].strType) {
                strError =
                    images[i].strType + " " + std::to_string(images[i].nId) + " is given twice";
                return false;
            }
        nEnd += images[i].data.size();
    }
    // Every offset and size in the table is a uint32_t, so the whole file, table included, must
    // stay within that range.
    if (nEnd + images.size() * RESOURCE_ENTRY_SIZE + RESOURCE_FOOTER_SIZE >
        std::numeric_limits<uint32_t>::max()) {
        strError = "the packed program would exceed 4 GiB";
        return false;
    }
    packed = program;
    packed.resize(nFirstOffset, 0);
    std::vector<CResourceEntry> entries;
    for (const CPackImage& image : images) {
        // Each entry takes the current packed length as its offset, before the image's bytes are
        // appended.
        entries.push_back({image.strType, image.nId, RESOURCE_LANGUAGE_JAPANESE,
                           static_cast<uint32_t>(packed.size()),
                           static_cast<uint32_t>(image.data.size())});
        packed.insert(packed.end(), image.data.begin(), image.data.end());
    }
    const std::vector<uint8_t> table =
        EncodeResourceTable(entries, static_cast<uint32_t>(packed.size()));
    packed.insert(packed.end(), table.begin(), table.end());
    return true;
}
