#include "builder/updater_writer.h"

#include "builder/replace_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

QString updaterTemplatePath(const DataFolder& folder, ModelIndex model) {
    return folder.root + QStringLiteral("source/TESK ") + modelName(model) + QStringLiteral(".ex_");
}

QString updaterOutputPath(const DataFolder& folder) {
    return folder.root + QStringLiteral("out/Tesk_updater.exe");
}

qint64 imageOffsetInUpdater(ModelIndex model) {
    static const qint64 offsets[ModelCount] = {0x13D228, 0x13F228, 0x13F228, 0xBF7F0,
                                               0xBF7F0,  0xBF7F0,  0xBF7F0};
    return offsets[model];
}

std::optional<BuilderMessage> writeUpdater(const DataFolder& folder, ModelIndex model,
                                           const flashfs::Bytes& image) {
    const QString templatePath = updaterTemplatePath(folder, model);
    QFile source(templatePath);
    // Only a regular file: a FIFO in its place would block the window.
    if (!QFileInfo(templatePath).isFile() || !source.open(QIODevice::ReadOnly))
        return BuilderMessage::critical(QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: %1"),
                                        templatePath);
    QByteArray updater = source.readAll();
    const qint64 offset = imageOffsetInUpdater(model);
    if (updater.size() < offset + qint64(image.size()))
        return BuilderMessage::critical(QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: %1"),
                                        templatePath);
    std::copy(image.begin(), image.end(), updater.begin() + offset);

    if (!replaceFile(updaterOutputPath(folder), updater, true))
        return BuilderMessage::critical(
            QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: Tesk_updater.exe"));
    return std::nullopt;
}
