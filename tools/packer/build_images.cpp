/*
 * Builds the image list for one updater build. An empty effect list yields a fresh flash
 * file-system image, which must match the build's expected size and goes first. A placeholder
 * follows for each other image entry, and the build's name ends the list as a resource.
 */
#include "packer/build_images.h"

#include "builds/placeholder_images.h"
#include "flashfs/effect_list.h"
#include "flashfs/image_writer.h"
#include "resources/resource_table.h"

bool BuildImages(const BuildConfig& build, std::vector<CPackImage>& images, std::string& strError) {
    const flashfs::ImageFamily family =
        build.family == BuildFamily::Px ? flashfs::ImageFamily::Px : flashfs::ImageFamily::Q;
    const flashfs::Result<flashfs::Bytes> list = flashfs::encodeEffectList({}, family);
    if (!list.ok()) {
        strError = list.error;
        return false;
    }
    const flashfs::Result<flashfs::Bytes> fresh = flashfs::writeFreshImage(family, {}, list.value);
    if (!fresh.ok()) {
        strError = fresh.error;
        return false;
    }
    // A fresh image of any other size fails the build.
    if (fresh.value.size() != build.nFileSystemSize) {
        strError = "the fresh flash image has " + std::to_string(fresh.value.size()) +
                   " bytes, the build expects " + std::to_string(build.nFileSystemSize);
        return false;
    }
    // images is cleared only after every check has passed, so a failure leaves the caller's list
    // as it was.
    images.clear();
    images.push_back({static_cast<uint32_t>(build.nFileSystemId), fresh.value});
    for (int i = 0; i < build.nImages; ++i) {
        const ImageEntry& entry = build.pImages[i];
        // The file-system entry is skipped because the fresh image at the front already stands for
        // it.
        if (entry.nId != build.nFileSystemId)
            images.push_back(
                {static_cast<uint32_t>(entry.nId), MakePlaceholderImage(build, entry)});
    }
    const std::string strModel = build.pszName;
    images.push_back({BUILD_RESOURCE_ID, std::vector<uint8_t>(strModel.begin(), strModel.end()),
                      BUILD_RESOURCE_TYPE});
    return true;
}
