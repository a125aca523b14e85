/*
 * Builds the output updater from the model's template. The template path is checked first (a link
 * that leads nowhere, a missing file, anything but a regular file), then the file is read whole
 * and checkTemplate confirms it and finds where the image and its checksum entry go. placeImage
 * patches both into the bytes in memory, and replaceFile writes the result. Every refusal returns
 * before replaceFile runs, so a refused template leaves any earlier output as it was.
 */
#include "builder/updater_writer.h"

#include "builder/replace_file.h"
#include "builder/templates_folder.h"
#include "builder/updater_template.h"

#include <QFile>
#include <QFileInfo>

// With the default root "./files/" and the PX-30 model this gives "./files/source/TESK PX-30.ex_".
QString updaterTemplatePath(const DataFolder& folder, ModelIndex model) {
    return folder.root + QStringLiteral("source/TESK ") + modelName(model) + QStringLiteral(".ex_");
}

QString updaterOutputPath(const DataFolder& folder) {
    return folder.root + QStringLiteral("out/Tesk_updater.exe");
}

qint64 imageOffsetInUpdater(ModelIndex model) {
    // One entry per model in ModelIndex order: PX-20 and PX-30 share an offset, and the four Q
    // models share another.
    static const qint64 offsets[ModelCount] = {0x13D228, 0x13F228, 0x13F228, 0xBF7F0,
                                               0xBF7F0,  0xBF7F0,  0xBF7F0};
    return offsets[model];
}

std::optional<BuilderMessage> writeUpdater(const DataFolder& folder, ModelIndex model,
                                           const flashfs::Bytes& image) {
    const QString templatePath = updaterTemplatePath(folder, model);
    const QFileInfo info(templatePath);
    // QFileInfo::exists follows links, so a dangling link would otherwise fall into the
    // missing-template message below; it is told apart here first.
    if (info.isSymLink() && !info.exists())
        return BuilderMessage::critical(QT_TRANSLATE_NOOP("MainWindow",
                                                          "The template %1 is a link that leads "
                                                          "nowhere (a broken link or a link loop)"),
                                        templatePath);
    if (!info.exists())
        return missingTemplateMessage(templatePath, knownTemplatesFolder());
    // Only a regular file: a FIFO in its place would block the window.
    if (!info.isFile())
        return BuilderMessage::critical(
            QT_TRANSLATE_NOOP("MainWindow", "The template %1 is not a regular file"), templatePath);
    QFile source(templatePath);
    if (!source.open(QIODevice::ReadOnly))
        return BuilderMessage::critical(QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: %1"),
                                        templatePath);
    // The bytes are patched in place by placeImage, so the template file itself is never written.
    QByteArray updater = source.readAll();
    const TemplateCheck check = checkTemplate(updater, model, templatePath);
    if (check.failure)
        return check.failure;
    placeImage(updater, check.place, image);

    if (!replaceFile(updaterOutputPath(folder), updater, true))
        return BuilderMessage::critical(
            QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: Tesk_updater.exe"));
    return std::nullopt;
}
