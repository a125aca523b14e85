#pragma once

#include "flashfs/flash_format.h"

struct LocatedImage {
    flashfs::Bytes image;
    std::string origin; // how it was found, for the user
};

// The file is an image itself, or an updater program carrying one: found by
// its resource table (the builds' file-system resource) or, without a table,
// at a build's fixed offset that holds that family's header.
bool locateImage(const flashfs::Bytes& file, LocatedImage& located, std::string& error);
