#pragma once

#include "catalog/block_rule.h"
#include "catalog/effect_record.h"

#include <QByteArray>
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

// A data line that gives no record: its line number in the file (the header is
// line 1) and why, as an untranslated text of the window's translation context;
// a reason with "%1" names the file in `fileName`.
struct SkippedLine {
    int line = 0;
    const char* reason = nullptr;
    QString fileName;
};

struct CatalogLoad {
    bool catalogOpened = false;
    QVector<EffectRecord> effects;
    // Bare names of module files that could not be opened, in the order met.
    QStringList unopenedFiles;
    QVector<SkippedLine> skippedLines;
    // Bare names of module files larger than the whole image, in the order met.
    QStringList tooLargeFiles;
};

// Reads the catalogue and sizes every module it names. A record whose module
// the pedal's effect list cannot name is left out. Works without widgets; the
// caller reports the problems.
CatalogLoad loadEffectCatalog(const DataFolder& folder = DataFolder());

// One data line of the catalogue (without its line terminator) as a record.
// Returns why the line gives no usable record, or nullptr when it does.
const char* parseCatalogLine(const QByteArray& line, EffectRecord& record);
