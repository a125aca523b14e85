#include "block_rule.h"

qint64 blocksForFileSize(qint64 size, int blockSize) {
    const qint64 payload = blockSize - flashBlockHeaderSize;
    if (size <= 0 || payload <= 0)
        return 0;
    return size / payload + (size % payload > 0 ? 1 : 0);
}
