#pragma once

#include "builds/build_config.h"

// The build with its steps in their order, but each write cut to its first
// four blocks; the Q boot image stays whole for the boot-region check. The
// tables of pedal behaviour around the first blocks run an update per case on
// it, with the build's own images.
const BuildConfig& ShortBuildConfig(UpdaterBuild build);
