#pragma once

#include "flashfs/flash_format.h"

namespace flashfs {

// Every rule a sound image keeps: its size and header, exactly one slot in
// force, used slots that look like the device's, every live chain within the
// data blocks with valid lengths and back links adding up to its entry's size,
// no block in two live files, and an effect list that decodes and names only
// files of the image. Empty when the image is sound.
std::vector<std::string> checkImage(const Bytes& image);

} // namespace flashfs
