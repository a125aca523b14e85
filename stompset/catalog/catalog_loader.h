#pragma once

#include "block_rule.h"
#include "effect_record.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Where the data folder's parts lie, relative to the working directory.
struct DataFolder {
    QString root = QStringLiteral("./files/");
    QString catalogFile() const { return root + QStringLiteral("effects_settings.csv"); }
    QString effectsFolder() const { return root + QStringLiteral("effects/"); }
    QString bassFolder() const { return root + QStringLiteral("effects/PX-20/"); }
    QString drumsFolder() const { return root + QStringLiteral("drums/"); }
};

struct CatalogLoad {
    bool catalogOpened = false;
    QVector<EffectRecord> effects;
    // Bare names of module files that could not be opened, in the order met.
    QStringList unopenedFiles;
    // Lines left out of the catalogue, each as "line N: reason".
    QStringList refusedRecords;
};

// Reads the catalogue and sizes every module it names. A record whose module
// the pedal's effect list cannot name is left out. Works without widgets; the
// caller reports the problems.
CatalogLoad loadEffectCatalog(const DataFolder& folder = DataFolder(),
                              int blockSize = flashBlockSize);

// One data line of the catalogue (without its line terminator) as a record.
EffectRecord parseCatalogLine(const QString& line);
