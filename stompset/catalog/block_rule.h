#pragma once

#include "flashfs/flash_format.h"

#include <QtGlobal>

// The larger family's whole flash image: no file above this size can ever be
// written, so none is counted.
constexpr qint64 largestImageSize = qint64(flashfs::largestImageSize());

// Blocks a file of `size` bytes takes in flash; an empty or missing file none.
qint64 blocksForFileSize(qint64 size);
