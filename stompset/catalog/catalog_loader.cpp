#include "catalog/catalog_loader.h"

#include "catalog/module_file.h"
#include "flashfs/effect_list.h"
#include "flashfs/flash_format.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstring>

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

void sizeModule(const QString& folder, const QString& name, qint64& size, int& blocks,
                bool& missing, CatalogLoad& load) {
    const ModuleFileProbe probe = probeModuleFile(folder, name);
    if (!probe.opened)
        load.unopenedFiles << name;
    else if (probe.tooLarge)
        load.tooLargeFiles << name;
    // Neither can be written, so neither may count on the gauge.
    missing = !probe.opened || probe.tooLarge;
    size = probe.size;
    blocks = int(blocksForFileSize(size)); // the probe bounds the size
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

// Why a module name cannot name a file of its folder that fits the image's
// name field, or nullptr when it can. Such a record could never be written.
static_assert(moduleNameFieldBytes == 12, "the reason below names the field's size");

const char* moduleNameFault(const QString& name) {
    if (name.isEmpty())
        return QT_TRANSLATE_NOOP("MainWindow", "its module name is empty");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return QT_TRANSLATE_NOOP("MainWindow",
                                 "its module name \"%1\" names a file outside its folder");
    if (!isSafeModuleFileName(name))
        return QT_TRANSLATE_NOOP(
            "MainWindow", "its module name \"%1\" is longer than the 12 bytes the pedal keeps");
    return nullptr;
}

// Empty unless the record names a common library as one of its modules. The
// image holds each library once, so such a record would be written once and
// counted twice.
QString commonLibraryModule(const EffectRecord& record) {
    QStringList names(record.fileName);
    if (isBassType(record.type))
        names << record.bassFileName;
    for (const QString& name : names)
        for (const char* library : {flashfs::CommonDriveName, flashfs::CommonBassName})
            if (name.compare(QLatin1String(library), Qt::CaseInsensitive) == 0)
                return name;
    return QString();
}

// Cuts the first FieldCount fields of a line at ';', as many as it has; what
// follows them is not used. Cheaper than a list of strings, as a large
// catalogue has thousands of lines.
int cutFields(const QString& text, QStringRef (&fields)[FieldCount]) {
    int count = 0;
    int start = 0;
    const QChar* data = text.constData();
    const int size = text.size();
    for (int i = 0; i <= size && count < FieldCount; ++i) {
        if (i == size || data[i] == QLatin1Char(';')) {
            fields[count++] = QStringRef(&text, start, i - start);
            start = i + 1;
        }
    }
    return count;
}

} // namespace

const char* parseCatalogLine(const QByteArray& line, EffectRecord& record) {
    // Decoding would stop at a NUL and shift every field after it.
    if (std::memchr(line.constData(), '\0', size_t(line.size())))
        return QT_TRANSLATE_NOOP("MainWindow", "it holds a NUL character");
    const QString text = QString::fromUtf8(line.constData(), line.size());
    QStringRef fields[FieldCount];
    if (cutFields(text, fields) < FieldCount)
        return QT_TRANSLATE_NOOP("MainWindow", "it has fewer than 14 fields");
    bool keyOk = false;
    record.key = fields[FieldKey].toInt(&keyOk, 10);
    if (!keyOk)
        return QT_TRANSLATE_NOOP("MainWindow", "its key is not a decimal number");
    bool typeOk = false;
    record.type = fields[FieldType].toInt(&typeOk, 16);
    if (!typeOk)
        return QT_TRANSLATE_NOOP("MainWindow", "its type is not a hexadecimal number");
    record.selected = false;
    record.name = fields[FieldName].toString();
    record.fileName = fields[FieldFile].toString();
    record.bassFileName = fields[FieldBassFile].toString();
    for (int c = 0; c < ColumnCount; ++c)
        record.availability[c] = fields[FieldPx10 + c].toString();
    record.descriptionEnglish = fields[FieldDescriptionEnglish].toString();
    record.descriptionRussian = fields[FieldDescriptionRussian].toString();
    record.typeName = fields[FieldTypeName].toString();
    return nullptr;
}

CatalogLoad loadEffectCatalog(const DataFolder& folder) {
    CatalogLoad load;
    QFile file(folder.catalogFile());
    if (!file.open(QIODevice::ReadOnly))
        return load;
    load.catalogOpened = true;
    const QByteArray content = file.readAll();
    const QList<QByteArray> lines = content.split('\n');
    load.effects.reserve(lines.size());
    // Effect list files select by key, so a key names one record only.
    QSet<int> keys;
    for (int n = 1; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        EffectRecord record;
        const char* fault = parseCatalogLine(line, record);
        if (!fault && keys.contains(record.key))
            fault = QT_TRANSLATE_NOOP("MainWindow", "its key is used by an earlier line");
        if (fault) {
            load.skippedLines.push_back({n + 1, fault, QString()});
            continue;
        }
        keys.insert(record.key);
        QStringList modules(record.fileName);
        if (isBassType(record.type))
            modules << record.bassFileName;
        const auto badName = std::find_if(modules.cbegin(), modules.cend(), moduleNameFault);
        if (badName != modules.cend()) {
            load.skippedLines.push_back({n + 1, moduleNameFault(*badName), *badName});
            continue;
        }
        const QString unlistable = unlistableModule(record);
        if (!unlistable.isEmpty()) {
            load.skippedLines.push_back(
                {n + 1,
                 QT_TRANSLATE_NOOP(
                     "MainWindow",
                     "its module name \"%1\" cannot stand in the pedal's effect list"),
                 unlistable});
            continue;
        }
        const QString library = commonLibraryModule(record);
        if (!library.isEmpty()) {
            load.skippedLines.push_back(
                {n + 1,
                 QT_TRANSLATE_NOOP("MainWindow",
                                   "its module name \"%1\" is that of a common library"),
                 library});
            continue;
        }
        sizeModule(folder.effectsFolder(), record.fileName, record.fileSize, record.blocks,
                   record.fileMissing, load);
        if (isBassType(record.type))
            sizeModule(folder.bassFolder(), record.bassFileName, record.bassFileSize,
                       record.bassBlocks, record.bassFileMissing, load);
        load.effects << record;
    }
    return load;
}
