#pragma once

#include "builds/build_config.h"
#include "builds/image_source.h"

#include <string>

// What stops the images of a program from being sent, as the message to show;
// empty when every image a write step of the build sends is there, long
// enough for its step (and the boot check), and matches the program's
// checksum list. Asked before anything goes to the pedal.
std::string DamagedImageText(const BuildConfig& build, const IImageSource& images);
