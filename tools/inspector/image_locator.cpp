/*
 * Finds the flash image inside a file by trying three ways in order. A file whose size matches a
 * family's image size is the image itself. Otherwise the updater's resource table is searched for
 * a BIN resource with one of the known ids and the right size. Without a match there, each build's
 * fixed offset is tested for that family's header. The resource ids and offsets come from the
 * build configurations and are gathered once.
 */
#include "image_locator.h"

#include "builds/build_config.h"
#include "flashfs/image_encoder.h"
#include "resources/resource_table.h"

#include <algorithm>
#include <cstdio>

using namespace flashfs;

namespace {

ImageFamily imageFamily(const BuildConfig& config) {
    return config.family == BuildFamily::Px ? ImageFamily::Px : ImageFamily::Q;
}

// Where the builds carry the image: its resource and its fixed offset, each
// once per family and offset, in build order.
struct FamilyPlace {
    ImageFamily family;
    uint32_t value;
};

// Builds that share a family and a value give one entry, so each candidate is tried only once, in
// build order.
std::vector<FamilyPlace> buildPlaces(uint32_t (*place)(const BuildConfig&)) {
    std::vector<FamilyPlace> places;
    for (int b = 0; b < UPDATER_BUILD_COUNT; ++b) {
        const BuildConfig& config = GetBuildConfig(static_cast<UpdaterBuild>(b));
        const FamilyPlace p{imageFamily(config), place(config)};
        if (std::none_of(places.begin(), places.end(), [&](const FamilyPlace& known) {
                return known.family == p.family && known.value == p.value;
            }))
            places.push_back(p);
    }
    return places;
}

const std::vector<FamilyPlace>& familyResources() {
    // A function-local static: it is computed on first use and then kept.
    static const std::vector<FamilyPlace> resources =
        buildPlaces([](const BuildConfig& c) { return uint32_t(c.nFileSystemId); });
    return resources;
}

const std::vector<FamilyPlace>& familyOffsets() {
    static const std::vector<FamilyPlace> offsets =
        buildPlaces([](const BuildConfig& c) { return c.nFileSystemOffset; });
    return offsets;
}

// Formats an offset for the origin text: 1024 becomes "0x400".
std::string hex(size_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%zX", value);
    return text;
}

// Copies exactly the family's image size starting at offset, so located.image always has that
// size.
void slice(const Bytes& file, size_t offset, ImageFamily family, LocatedImage& located) {
    located.image.assign(file.begin() + offset, file.begin() + offset + imageSize(family));
}

} // namespace

bool locateImage(const Bytes& file, LocatedImage& located, std::string& error) {
    ImageFamily family;
    if (familyForImageSize(file.size(), family)) {
        located.image = file;
        located.origin = std::string(familyName(family)) + " image file";
        return true;
    }
    std::vector<CResourceEntry> resources;
    if (ReadResourceTable(file.data(), file.size(), resources)) {
        for (const FamilyPlace& r : familyResources()) {
            const CResourceEntry* entry = FindResource(resources, "BIN", r.value);
            // The resource must be exactly the image size; a BIN resource of any other size is
            // passed over and the next candidate is tried.
            if (entry && entry->nSize == imageSize(r.family)) {
                slice(file, entry->nOffset, r.family, located);
                located.origin = std::string(familyName(r.family)) + " image in resource BIN " +
                                 std::to_string(r.value) + " at offset " + hex(entry->nOffset);
                return true;
            }
        }
    }
    for (const FamilyPlace& f : familyOffsets()) {
        const Bytes header = encodeImageHeader(f.family);
        // The bounds test comes first, so the header comparison never reads past the end of the
        // file.
        if (f.value + imageSize(f.family) <= file.size() &&
            std::equal(header.begin(), header.end(), file.begin() + f.value)) {
            slice(file, f.value, f.family, located);
            located.origin = std::string(familyName(f.family)) + " image at offset " + hex(f.value);
            return true;
        }
    }
    // The message names both accepted image sizes, so a user can see why a file of another size
    // was not taken as an image.
    error = "neither a flash image (" + std::to_string(imageSize(ImageFamily::Px)) + " or " +
            std::to_string(imageSize(ImageFamily::Q)) +
            " bytes) nor an updater program carrying one";
    return false;
}
