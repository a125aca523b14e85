#include "writer/writer_command.h"

#include "builder/write_effects.h"
#include "catalog/catalog_loader.h"
#include "catalog/drum_samples.h"
#include "writer/effect_list_file.h"

#include <QDir>

namespace {

QString errorLine(const QString& text) {
    return QStringLiteral("Error: ") + text;
}

} // namespace

int parseModel(const QString& text) {
    bool isNumber = false;
    const int index = text.toInt(&isNumber);
    if (isNumber)
        return isValidModel(index) ? index : -1;
    for (ModelIndex model = 0; model < ModelCount; ++model)
        if (text.compare(modelName(model), Qt::CaseInsensitive) == 0)
            return model;
    return -1;
}

WriterResult writeUpdaterFromList(const WriterCommand& command) {
    WriterResult result;
    DataFolder folder;
    folder.root =
        QDir(command.workingDirectory).filePath(QStringLiteral("files")) + QLatin1Char('/');

    CatalogLoad catalog = loadEffectCatalog(folder);
    if (!catalog.catalogOpened)
        result.messages << errorLine(QStringLiteral("Cannot open file: effects_settings.csv"));
    const DrumSamplesLoad drums = loadDrumSamples(folder);
    for (const QString& name : catalog.unopenedFiles + drums.unopenedFiles)
        result.messages << errorLine(QStringLiteral("Cannot open file: %1").arg(name));
    for (const QString& name : catalog.tooLargeFiles + drums.tooLargeFiles)
        result.messages << errorLine(QStringLiteral("File is too large: %1").arg(name));

    const EffectListFile list = readEffectListFile(command.listFile);
    if (list.check != ListFile::Check::Plain) {
        result.messages << errorLine(QString::fromUtf8(ListFile::problemText(list.check))
                                         .arg(QDir::toNativeSeparators(command.listFile)));
        return result;
    }
    applySelection(list, catalog.effects);
    BuildOptions options;
    options.model = command.model >= 0 ? command.model : list.model;
    options.writeDrumSamples =
        command.writeDrumSamples >= 0 ? command.writeDrumSamples == 1 : list.writeDrumSamples;
    options.folder = folder;

    const WriteOutcome outcome = writeEffects(catalog.effects, drums.samples, options);
    if (outcome.failure)
        result.messages << QStringLiteral("%1: %2").arg(QString::fromUtf8(outcome.failure->title()),
                                                        outcome.failure->text());
    result.updaterPath = outcome.updaterPath;
    return result;
}
