/*
 * Makes, once per build, a copy of the build's configuration with each write step cut to at most
 * four write blocks. The copies live in a static std::map, whose entries never move, so the
 * returned reference and its pSteps stay valid.
 */
#include "short_build.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

struct ShortBuild {
    BuildConfig config;
    std::vector<UpdateStep> steps;
};

void Cut(ShortBuild& cut, const BuildConfig& build) {
    cut.config = build;
    cut.steps.assign(build.pSteps, build.pSteps + build.nSteps);
    const uint32_t nLimit = 4 * build.nWriteBlock;
    for (UpdateStep& step : cut.steps) {
        if (step.nKind != STEP_WRITE ||
            (build.bBootRegionCheck && step.nResourceId == BOOT_IMAGE_ID))
            continue;
        const ImageEntry* pEntry = FindImageEntry(build, step.nResourceId);
        // A step size of 0 takes the image entry's size, or the limit when no entry is found.
        const uint32_t nSize = step.nSize != 0 ? step.nSize : (pEntry ? pEntry->nSize : nLimit);
        step.nSize = std::min(nSize, nLimit);
    }
    cut.config.pSteps = cut.steps.data();
}

} // namespace

const BuildConfig& ShortBuildConfig(UpdaterBuild build) {
    static std::map<UpdaterBuild, ShortBuild> cuts;
    auto [it, bNew] = cuts.try_emplace(build);
    if (bNew)
        Cut(it->second, GetBuildConfig(build));
    return it->second.config;
}
