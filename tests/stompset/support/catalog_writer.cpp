/*
 * Builds a throwaway data folder in a temporary directory. The constructor makes the effects,
 * bass-variant and drums folders and writes empty drum samples. addEffect writes module files at
 * once but keeps each catalogue line in memory, and writeCatalog writes the header and all kept
 * lines to effects_settings.csv. Lines added after writeCatalog reach the file only when it is
 * called again.
 */
#include "catalog_writer.h"

#include "catalog/drum_samples.h"

#include <QDir>
#include <QFile>

CatalogWriter::CatalogWriter() {
    QDir root(dir.path());
    root.mkpath(QStringLiteral("files/effects/PX-20"));
    root.mkpath(QStringLiteral("files/drums"));
    writeDrumSamples(0);
}

bool CatalogWriter::writeFileOfSize(const QString& path, qint64 size) {
    QFile file(path);
    // resize() leaves a sparse file, so large modules cost no disk time.
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

int CatalogWriter::addEffect(const Effect& effect) {
    // Keys count every kept line, including raw ones from addLine, so a data line's key is one
    // less than its line number in the file.
    const int key = lines.size() + 1;
    const QString fileName =
        effect.fileName.isNull() ? QStringLiteral("E%1.TDL").arg(key) : effect.fileName;
    // Only these three types get a default bass module name. For other types a null name stays,
    // which leaves the Bass field empty.
    const bool bass = effect.type == 0x05 || effect.type == 0x14 || effect.type == 0x16;
    const QString bassFileName = effect.bassFileName.isNull() && bass
                                     ? QStringLiteral("B%1.TDL").arg(key)
                                     : effect.bassFileName;
    if (effect.size >= 0)
        writeFileOfSize(path() + QStringLiteral("/files/effects/") + fileName, effect.size);
    if (effect.bassSize >= 0)
        writeFileOfSize(path() + QStringLiteral("/files/effects/PX-20/") + bassFileName,
                        effect.bassSize);
    const QString name = effect.name.isNull() ? QStringLiteral("Effect %1").arg(key) : effect.name;
    // Fields follow the header: key, name, file, bass, the five model marks, two descriptions,
    // type text, hex code and the end marker, 14 in all.
    QStringList fields{QString::number(key), name, fileName, bassFileName};
    for (const QString& mark : effect.marks)
        fields << mark;
    fields << QStringLiteral("English %1").arg(key) << QStringLiteral("Русский %1").arg(key)
           << QStringLiteral("Type %1").arg(effect.type, 0, 16) << QString::number(effect.type, 16)
           << QStringLiteral("x");
    lines << fields.join(QLatin1Char(';'));
    return key;
}

int CatalogWriter::addLine(const QString& line) {
    lines << line;
    return lines.size() + 1;
}

int CatalogWriter::addEffectOfBlocks(int blocks, int type) {
    Effect effect;
    effect.type = type;
    // The value is widened before multiplying so that large block counts do not overflow int.
    effect.size = qint64(blocks) * 4090;
    return addEffect(effect);
}

bool CatalogWriter::writeCatalog(const QByteArray& lineEnd, bool finalLineEnd) const {
    QByteArray content = "Key;Name;File;Bass;PX-10;PX-20;PX-30;Q1;Q2;En;Ru;Type;Code;End" + lineEnd;
    content += lines.join(QString::fromLatin1(lineEnd)).toUtf8();
    // The header always ends with its own line end; no second one follows when there are no data
    // lines.
    if (finalLineEnd && !lines.isEmpty())
        content += lineEnd;
    QFile file(path() + QStringLiteral("/files/effects_settings.csv"));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

void CatalogWriter::writeDrumSamples(qint64 size) const {
    for (const QString& name : drumSampleNames())
        writeFileOfSize(path() + QStringLiteral("/files/drums/") + name, size);
}
