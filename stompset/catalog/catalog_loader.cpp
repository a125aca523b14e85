#include "catalog_loader.h"

#include "effect_list.h"
#include "module_file.h"

#include <QFile>

namespace {

enum Field {
    FieldKey,
    FieldName,
    FieldFile,
    FieldBassFile,
    FieldPx10,
    FieldDescriptionEnglish = FieldPx10 + ColumnCount,
    FieldDescriptionRussian,
    FieldTypeName,
    FieldType,
    FieldCount = 14
};

int parseInt(const QString& text, int base) {
    bool ok = false;
    const int value = text.toInt(&ok, base);
    return ok ? value : 0;
}

void sizeModule(const QString& folder, const QString& name, int blockSize, qint64& size,
                int& blocks, QStringList& unopened) {
    const ModuleFileProbe probe = probeModuleFile(folder, name);
    if (!probe.opened)
        unopened << name;
    size = probe.size;
    blocks = blocksForFileSize(size, blockSize);
}

// Empty when the effect list can carry every module the record may put there.
// Names that are never opened never reach the list.
QString unlistableModule(const EffectRecord& record) {
    QStringList names(record.fileName);
    if (isBassType(record.type))
        names << record.bassFileName;
    for (const QString& name : names)
        if (isSafeModuleFileName(name) && !flashfs::effectListCanName(name.toUtf8().toStdString()))
            return name;
    return QString();
}

} // namespace

EffectRecord parseCatalogLine(const QString& line) {
    QStringList fields = line.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    // A short line reads its missing fields as empty.
    while (fields.size() < FieldCount)
        fields << QString();
    EffectRecord record;
    record.key = parseInt(fields[FieldKey], 10);
    record.name = fields[FieldName];
    record.fileName = fields[FieldFile];
    record.bassFileName = fields[FieldBassFile];
    for (int c = 0; c < ColumnCount; ++c)
        record.availability[c] = fields[FieldPx10 + c];
    record.descriptionEnglish = fields[FieldDescriptionEnglish];
    record.descriptionRussian = fields[FieldDescriptionRussian];
    record.typeName = fields[FieldTypeName];
    record.type = parseInt(fields[FieldType], 16);
    return record;
}

CatalogLoad loadEffectCatalog(const DataFolder& folder, int blockSize) {
    CatalogLoad load;
    QFile file(folder.catalogFile());
    if (!file.open(QIODevice::ReadOnly))
        return load;
    load.catalogOpened = true;
    const QByteArray content = file.readAll();
    const QList<QByteArray> lines = content.split('\n');
    load.effects.reserve(lines.size());
    for (int n = 1; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        EffectRecord record = parseCatalogLine(QString::fromUtf8(line));
        const QString unlistable = unlistableModule(record);
        if (!unlistable.isEmpty()) {
            load.refusedRecords << QStringLiteral("line %1: the module name \"%2\" cannot stand "
                                                  "in the pedal's effect list")
                                       .arg(n + 1)
                                       .arg(unlistable);
            continue;
        }
        sizeModule(folder.effectsFolder(), record.fileName, blockSize, record.fileSize,
                   record.blocks, load.unopenedFiles);
        if (isBassType(record.type))
            sizeModule(folder.bassFolder(), record.bassFileName, blockSize, record.bassFileSize,
                       record.bassBlocks, load.unopenedFiles);
        load.effects << record;
    }
    return load;
}
