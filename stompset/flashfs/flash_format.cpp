#include "flashfs/flash_format.h"

namespace flashfs {

const char* familyName(ImageFamily family) {
    return family == ImageFamily::Px ? "PX" : "Q";
}

bool familyForImageSize(size_t size, ImageFamily& family) {
    for (ImageFamily f : {ImageFamily::Px, ImageFamily::Q}) {
        if (size == imageSize(f)) {
            family = f;
            return true;
        }
    }
    return false;
}

} // namespace flashfs
