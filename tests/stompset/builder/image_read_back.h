#pragma once

#include "catalog/model_index.h"
#include "flashfs/flash_format.h"

#include <QByteArray>
#include <QStringList>
#include <vector>

// An image as the pedal would find it: every live file through the image
// reader, in directory order.
struct ReadBackFile {
    QString name;
    uint16_t firstBlock = 0;
    QByteArray data;
    bool consecutive = false; // its blocks follow one another
};

struct ReadBack {
    QString error; // the checker's or reader's complaint; empty for a sound image
    std::vector<ReadBackFile> files;

    // "NAME@firstBlock" per file, in directory order.
    QStringList layout() const;
    // The bytes of the named file; empty when there is none.
    QByteArray content(const QString& name) const;
    // The last block any file occupies.
    int lastUsedBlock() const;
    // The groups of FLST_SEQ.TDT as "code:NAME,NAME", the code in two hex digits.
    QStringList effectListGroups() const;
};

ReadBack readBackImage(const flashfs::Bytes& image);

// The image-sized run of bytes at the model's offset in an updater file.
flashfs::Bytes imageInUpdater(const QByteArray& updater, ModelIndex model);
