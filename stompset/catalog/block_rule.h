#pragma once

#include <QtGlobal>

// Flash block size and the 6-byte header every block loses to the file system.
constexpr int flashBlockSize = 4096;
constexpr int flashBlockHeaderSize = 6;

// The Q family's whole flash image, the larger of the two: no file above this
// size can ever be written, so none is counted.
constexpr qint64 largestImageSize = 0x315000;

// A file of s bytes takes ceil(s / (blockSize - 6)) blocks; an empty or missing
// file none. Exact for any size.
qint64 blocksForFileSize(qint64 size, int blockSize = flashBlockSize);
