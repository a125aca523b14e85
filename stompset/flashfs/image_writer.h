#pragma once

#include "flashfs/flash_format.h"

namespace flashfs {

struct ImageFile {
    std::string name;
    Bytes data;
};

// A complete fresh image: the family's header, slot 0 alone in force
// (sequence 0xA501, last allocated block 2), the effect list in blocks 1 and 2
// with its entry last, and the files from block 3 in consecutive blocks in the
// order given. Refused with no image when the format cannot hold the files:
// more than 256 directory entries, a name of no or more than 12 bytes, an empty
// file, a file past the last data block, or an effect list of another size.
Result<Bytes> writeFreshImage(ImageFamily family, const std::vector<ImageFile>& files,
                              const Bytes& effectList);

} // namespace flashfs
