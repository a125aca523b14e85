#pragma once

#include "builds/build_config.h"

// The build with its steps in their order, but each write cut to its first
// four blocks; the Q boot image stays whole for the boot-region check. For
// tables of pedal behaviour around the first blocks that run a whole update
// per case: the images are the build's own.
const BuildConfig& ShortBuildConfig(UpdaterBuild build);
