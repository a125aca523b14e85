/*
 * Writes a demo working tree under files/: effect modules, bass modules in effects/PX-20,
 * synthesised drum samples, copies of the updater templates in source, an empty out folder and,
 * last, the catalogue CSV. The effect count and the templates are checked before any folder is
 * made, and an existing non-empty files folder stops the run unless force is set. Module files are
 * written for base records only; catalogue records beyond the base set name those same files. Each
 * failure sets the error text and returns false at once, leaving whatever was already written.
 */
#include "demodata/demo_data.h"

#include "builder/replace_file.h"
#include "catalog/drum_samples.h"
#include "catalog/model_index.h"
#include "demodata/demo_catalog.h"
#include "demodata/demo_drums.h"
#include "demodata/demo_random.h"
#include "flashfs/flash_format.h"

#include <QDir>
#include <QFile>

namespace {

constexpr int categoryOffset = 0x3C;
constexpr int commonCategory = 0x0F;

// Module bytes: a readable header with the name, the category byte at 0x3C and
// deterministic filler.
QByteArray moduleBytes(const QString& name, int size, int category) {
    // Filler comes from a sequence seeded with the size and with the category in the top byte, so
    // equal size and category give equal bytes.
    QByteArray bytes(size, '\0');
    DemoRandom random(uint32_t(size) ^ uint32_t(category << 24));
    for (char& byte : bytes)
        byte = char(random.next() & 0xFF);
    const QByteArray header = QByteArrayLiteral("TESKFX") + name.toLatin1();
    // The header overwrites the filler but stops before 0x3C and at the end of the file, so a long
    // name is cut and never covers the category byte.
    for (int i = 0; i < header.size() && i < categoryOffset && i < size; ++i)
        bytes[i] = header[i];
    // Files of 0x3C bytes or fewer have no room for the category byte and go without it.
    if (size > categoryOffset)
        bytes[categoryOffset] = char(category);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    if (replaceFile(path, bytes, false))
        return true;
    *error = QStringLiteral("Cannot write %1").arg(path);
    return false;
}

// A link or a file in the folder's place goes; a real folder is kept as it is.
bool makeFolder(const QString& path, QString* error) {
    const QFileInfo info(path);
    const bool stray = info.isSymLink() || (info.exists() && !info.isDir());
    // Only a link or a non-folder is removed; mkdir makes just the last level, so the parent must
    // already exist.
    if ((!stray || QFile::remove(path)) && (QFileInfo(path).isDir() || QDir().mkdir(path)))
        return true;
    *error = QStringLiteral("Cannot create folder %1").arg(path);
    return false;
}

bool isEmptyFolder(const QString& path) {
    const QFileInfo info(path);
    // A link never counts as an empty folder, not even one pointing at an empty folder.
    return !info.isSymLink() && info.isDir() &&
           QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                              QDir::NoDotAndDotDot);
}

QString templateName(ModelIndex model) {
    return QStringLiteral("TESK ") + modelName(model) + QStringLiteral(".ex_");
}

// All seven templates must be there before anything is written.
bool checkTemplates(const QString& folder, QString* error) {
    for (ModelIndex model = 0; model < ModelCount; ++model) {
        const QString path = QDir(folder).filePath(templateName(model));
        if (!QFileInfo(path).isFile()) {
            *error = QStringLiteral("Missing updater template %1").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace

bool writeDemoData(const DemoDataOptions& options, QString* error) {
    if (options.effectCount < 0 || options.effectCount > demoMaxEffectCount) {
        *error =
            QStringLiteral("The number of effects must be from 0 to %1").arg(demoMaxEffectCount);
        return false;
    }
    if (!options.templatesDirectory.isEmpty() && !checkTemplates(options.templatesDirectory, error))
        return false;

    const QDir root(options.workingDirectory);
    const QString files = root.filePath(QStringLiteral("files"));
    const QFileInfo target(files);
    // exists() is false for a link that points nowhere, so isSymLink() catches that case; a
    // missing files folder passes.
    if (!options.force && (target.exists() || target.isSymLink()) && !isEmptyFolder(files)) {
        *error = QStringLiteral("%1 is not empty; --force writes over it").arg(files);
        return false;
    }
    const QString effectsFolder = files + QStringLiteral("/effects");
    const QString bassFolder = effectsFolder + QStringLiteral("/PX-20");
    const QString drumsFolder = files + QStringLiteral("/drums");
    const QString sourceFolder = files + QStringLiteral("/source");
    if (!QDir().mkpath(options.workingDirectory)) {
        *error = QStringLiteral("Cannot create folder %1").arg(options.workingDirectory);
        return false;
    }
    // Outer folders first, so that each one is known to be real before its inside is touched.
    for (const QString& folder : {files, effectsFolder, bassFolder, drumsFolder, sourceFolder,
                                  files + QStringLiteral("/out")})
        if (!makeFolder(folder, error))
            return false;

    const QVector<DemoEffect> effects = demoEffects(options.effectCount);
    // Module files come only from the first records up to the base size; extra catalogue records
    // point at these same files.
    for (const DemoEffect& e : demoEffects(qMin(options.effectCount, demoBaseEffectCount))) {
        if (!writeFile(effectsFolder + '/' + e.fileName,
                       moduleBytes(e.fileName, e.fileSize, e.type), error))
            return false;
        if (e.bassFileSize > 0 &&
            !writeFile(bassFolder + '/' + e.bassFileName,
                       moduleBytes(e.bassFileName, e.bassFileSize, e.type), error))
            return false;
    }
    // The two common modules have fixed sizes from the flash format and the common category byte.
    if (!writeFile(effectsFolder + QStringLiteral("/CMN_DRV.TDL"),
                   moduleBytes(QStringLiteral("CMN_DRV.TDL"), int(flashfs::CommonDriveSize),
                               commonCategory),
                   error) ||
        !writeFile(bassFolder + QStringLiteral("/CMN_BASS.TDL"),
                   moduleBytes(QStringLiteral("CMN_BASS.TDL"), int(flashfs::CommonBassSize),
                               commonCategory),
                   error))
        return false;

    for (const QString& name : drumSampleNames())
        if (!writeFile(drumsFolder + '/' + name, synthesiseDrumSample(name), error))
            return false;

    if (!options.templatesDirectory.isEmpty())
        for (ModelIndex model = 0; model < ModelCount; ++model) {
            // The templates were checked at the start but are opened again here, so a failed read
            // still stops the run.
            QFile source(QDir(options.templatesDirectory).filePath(templateName(model)));
            if (!source.open(QIODevice::ReadOnly)) {
                *error = QStringLiteral("Cannot read %1").arg(source.fileName());
                return false;
            }
            if (!writeFile(sourceFolder + '/' + templateName(model), source.readAll(), error))
                return false;
        }

    // The catalogue last: a folder without it is visibly incomplete.
    return writeFile(files + QStringLiteral("/effects_settings.csv"), demoCatalogCsv(effects),
                     error);
}
