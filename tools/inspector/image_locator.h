#pragma once

#include "flash_format.h"

struct LocatedImage {
    flashfs::Bytes image;
    std::string origin; // how it was found, for the user
};

// The file is an image itself, or an updater program carrying one: found by
// its resource table (BIN 137 on PX builds, BIN 136 on Q builds) or, without
// a table, at a family's fixed offset that holds that family's header.
bool locateImage(const flashfs::Bytes& file, LocatedImage& located, std::string& error);
