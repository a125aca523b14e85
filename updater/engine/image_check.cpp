/*
 * Walks the build's write steps in order and returns the first image problem as the build's
 * message text, or an empty string when every step passes.
 */
#include "engine/image_check.h"

#include "builds/string_table.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string ImageText(BuildFamily family, int nStringId, int nId) {
    char szText[128];
    std::snprintf(szText, sizeof szText, LoadBuildString(family, nStringId), nId);
    return szText;
}

} // namespace

std::string DamagedImageText(const BuildConfig& build, const IImageSource& images) {
    for (int i = 0; i < build.nSteps; ++i) {
        const UpdateStep& step = build.pSteps[i];
        if (step.nKind != STEP_WRITE)
            continue;
        CImageData image;
        // A size of zero sends the whole image, so at least one byte must exist.
        uint32_t nNeeded = step.nSize != 0 ? step.nSize : 1;
        // The boot image must also reach past its version bytes, which the update compares with
        // the pedal's before writing.
        if (build.bBootRegionCheck && step.nResourceId == BOOT_IMAGE_ID)
            nNeeded = std::max(nNeeded, BOOT_VERSION_OFFSET + BOOT_VERSION_SIZE);
        if (!images.FindImage("BIN", step.nResourceId, image) || image.nSize < nNeeded)
            return ImageText(build.family, IDS_IMAGE_DAMAGED, step.nResourceId);
        if (!images.MatchesChecksum(step.nResourceId))
            return ImageText(build.family, IDS_PROGRAM_DAMAGED, step.nResourceId);
    }
    return std::string();
}
