#pragma once

#include "builds/build_config.h"
#include "builds/image_source.h"

#include <cstdint>
#include <map>
#include <vector>

// Stand-ins for the maker's firmware: deterministic bytes of the exact sizes,
// shared across a family where the real images are. The Q boot image ends in
// the version "1.00" that the boot-region check compares.
std::vector<uint8_t> MakePlaceholderImage(const BuildConfig& config, const ImageEntry& entry);

// Every image of one build, generated once.
class CPlaceholderImages : public IImageSource {
public:
    explicit CPlaceholderImages(const BuildConfig& config);
    bool FindImage(const char* pszType, int nId, CImageData& image) const override;

private:
    std::map<int, std::vector<uint8_t>> m_images;
};
