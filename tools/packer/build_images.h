#pragma once

#include "builds/build_config.h"
#include "packer/packer.h"

#include <string>

// The images an updater build carries: placeholder firmware of the exact
// sizes, and as its flash file-system image a fresh image with no modules,
// first, so that it lands at the build's documented offset.
// The last entry names the build (BUILD_RESOURCE_TYPE).
bool BuildImages(const BuildConfig& build, std::vector<CPackImage>& images, std::string& strError);
