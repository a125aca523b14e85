/*
 * Generates the bytes of a build's "BIN" images from a seed that depends only on the seed name and
 * the image id, so every run yields the same bytes. The seed name is the family for family-wide
 * images and the build name for the rest, and the seed state is then stepped by xorshift once per
 * byte. CPlaceholderImages generates every image of a build in its constructor and serves them by
 * id.
 */
#include "builds/placeholder_images.h"

#include <cstring>

namespace {

uint32_t HashName(const char* psz, uint32_t nHash) {
    for (; *psz; ++psz)
        nHash = (nHash ^ static_cast<uint8_t>(*psz)) * 16777619u;
    return nHash;
}

} // namespace

std::vector<uint8_t> MakePlaceholderImage(const BuildConfig& config, const ImageEntry& entry) {
    // Seeding family-wide images by the family name gives every build in the family identical
    // bytes for them.
    const char* pszSeed =
        entry.bFamilyWide ? (config.family == BuildFamily::Px ? "PX" : "Q") : config.pszName;
    // xorshift never leaves 0, so the seed is made odd.
    uint32_t nState =
        (HashName(pszSeed, 2166136261u) ^ (static_cast<uint32_t>(entry.nId) << 16)) | 1;
    std::vector<uint8_t> image(entry.nSize);
    for (uint8_t& b : image) {
        nState ^= nState << 13;
        nState ^= nState >> 17;
        nState ^= nState << 5;
        // Each byte is the top eight bits of the state after one xorshift step.
        b = static_cast<uint8_t>(nState >> 24);
    }
    // Only a Q boot image whose size ends exactly at the version field, such as 0x23000, gets the
    // version written.
    if (config.family == BuildFamily::Q && entry.nId == BOOT_IMAGE_ID &&
        entry.nSize == BOOT_VERSION_OFFSET + BOOT_VERSION_SIZE)
        std::memcpy(image.data() + BOOT_VERSION_OFFSET, "1.00", BOOT_VERSION_SIZE);
    return image;
}

CPlaceholderImages::CPlaceholderImages(const BuildConfig& config) {
    for (int i = 0; i < config.nImages; ++i)
        m_images[config.pImages[i].nId] = MakePlaceholderImage(config, config.pImages[i]);
}

// Only type "BIN" is served; the pointer refers into the map's vector and stays valid for the life
// of this object.
bool CPlaceholderImages::FindImage(const char* pszType, int nId, CImageData& image) const {
    auto it = m_images.find(nId);
    if (std::strcmp(pszType, "BIN") != 0 || it == m_images.end())
        return false;
    image.pData = it->second.data();
    image.nSize = it->second.size();
    return true;
}
