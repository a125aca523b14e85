/*
 * Turns a file size into flash blocks, counting none for zero or negative sizes.
 */
#include "catalog/block_rule.h"

qint64 blocksForFileSize(qint64 size) {
    if (size <= 0)
        return 0;
    return qint64(flashfs::blocksForSize(size_t(size)));
}
