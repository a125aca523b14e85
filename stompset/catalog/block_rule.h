#pragma once

#include <QtGlobal>

// Flash block size and the 6-byte header every block loses to the file system.
constexpr int flashBlockSize = 4096;
constexpr int flashBlockHeaderSize = 6;

// A file of s bytes takes ceil(s / (blockSize - 6)) blocks; an empty or missing file none.
int blocksForFileSize(qint64 size, int blockSize = flashBlockSize);
