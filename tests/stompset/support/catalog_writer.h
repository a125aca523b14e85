#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Writes a small data folder (files/...) into a temporary directory: catalogue
// lines, module files of chosen sizes and drum samples (empty ones at first).
class CatalogWriter {
public:
    CatalogWriter();

    QString path() const { return dir.path(); }
    bool isValid() const { return dir.isValid(); }

    // One effect; size < 0 writes no module file. Returns the effect's key.
    struct Effect {
        QString name;
        int type = 0x01;
        qint64 size = 4090;
        qint64 bassSize = -1;
        QString marks[5] = {"PX-10", "PX-20", "PX-30", "Q1", "Q2"};
        QString fileName;     // default: derived from the key
        QString bassFileName; // default: derived from the key for bass types
    };
    int addEffect(const Effect& effect);
    // A data line as it stands, for damaged catalogues. Returns its line number
    // in the file (the header is line 1).
    int addLine(const QString& line);
    // An effect whose module takes exactly this many blocks.
    int addEffectOfBlocks(int blocks, int type = 0x01);

    // Writes the catalogue with the given line ending; false when writing failed.
    bool writeCatalog(const QByteArray& lineEnd = "\n", bool finalLineEnd = true) const;
    void writeDrumSamples(qint64 size) const;

    static bool writeFileOfSize(const QString& path, qint64 size);

private:
    QTemporaryDir dir;
    QStringList lines;
};
