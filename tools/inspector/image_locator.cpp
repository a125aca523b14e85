#include "image_locator.h"

#include "image_encoder.h"
#include "resource_table.h"

#include <algorithm>
#include <cstdio>

using namespace flashfs;

namespace {

struct FamilyResource {
    ImageFamily family;
    uint32_t id;
};
const FamilyResource FamilyResources[] = {{ImageFamily::Px, 137}, {ImageFamily::Q, 136}};

struct FamilyOffset {
    ImageFamily family;
    size_t offset;
};
const FamilyOffset FamilyOffsets[] = {
    {ImageFamily::Px, 0x13F228}, // PX-30, PX-20
    {ImageFamily::Px, 0x13D228}, // PX-10
    {ImageFamily::Q, 0xBF7F0},
};

std::string hex(size_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%zX", value);
    return text;
}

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
        for (const FamilyResource& r : FamilyResources) {
            const CResourceEntry* entry = FindResource(resources, "BIN", r.id);
            if (entry && entry->nSize == imageSize(r.family)) {
                slice(file, entry->nOffset, r.family, located);
                located.origin = std::string(familyName(r.family)) + " image in resource BIN " +
                                 std::to_string(r.id) + " at offset " + hex(entry->nOffset);
                return true;
            }
        }
    }
    for (const FamilyOffset& f : FamilyOffsets) {
        const Bytes header = encodeImageHeader(f.family);
        if (f.offset + imageSize(f.family) <= file.size() &&
            std::equal(header.begin(), header.end(), file.begin() + f.offset)) {
            slice(file, f.offset, f.family, located);
            located.origin =
                std::string(familyName(f.family)) + " image at offset " + hex(f.offset);
            return true;
        }
    }
    error = "neither a flash image (" + std::to_string(imageSize(ImageFamily::Px)) + " or " +
            std::to_string(imageSize(ImageFamily::Q)) +
            " bytes) nor an updater program carrying one";
    return false;
}
