#pragma once

#include "catalog/block_rule.h"

#include <QString>

// Length of the name field of a flash directory entry.
constexpr int moduleNameFieldBytes = int(flashfs::NameFieldSize);

// A name from the catalogue may only name a file inside its own folder and must
// fit the directory's name field; anything else is treated as unopenable.
bool isSafeModuleFileName(const QString& name);

// Whether folder + name opens for reading, and the size the file system reports
// for it (0 for a missing file or anything that is not a regular file). Only a
// regular file counts as opened; nothing waits on a FIFO. A file larger than the
// whole image is refused as too large and counts 0 bytes, as it can never be
// written.
struct ModuleFileProbe {
    bool opened = false;
    bool tooLarge = false;
    qint64 size = 0;
};
ModuleFileProbe probeModuleFile(const QString& folder, const QString& name);
