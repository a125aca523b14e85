#include "updater_writer.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

// Run permission wherever reading is allowed.
QFileDevice::Permissions withRunPermission(QFileDevice::Permissions permissions) {
    const std::pair<QFileDevice::Permission, QFileDevice::Permission> pairs[] = {
        {QFileDevice::ReadOwner, QFileDevice::ExeOwner},
        {QFileDevice::ReadUser, QFileDevice::ExeUser},
        {QFileDevice::ReadGroup, QFileDevice::ExeGroup},
        {QFileDevice::ReadOther, QFileDevice::ExeOther}};
    for (const auto& [read, run] : pairs)
        if (permissions & read)
            permissions |= run;
    return permissions;
}

} // namespace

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
    if (!source.open(QIODevice::ReadOnly))
        return BuilderMessage::critical(QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: %1"),
                                        templatePath);
    QByteArray updater = source.readAll();
    const qint64 offset = imageOffsetInUpdater(model);
    if (updater.size() < offset + qint64(image.size()))
        return BuilderMessage::critical(QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: %1"),
                                        templatePath);
    std::copy(image.begin(), image.end(), updater.begin() + offset);

    QSaveFile output(updaterOutputPath(folder));
    const bool written =
        output.open(QIODevice::WriteOnly) && output.write(updater) == updater.size() &&
        output.setPermissions(withRunPermission(output.permissions())) && output.commit();
    if (!written)
        return BuilderMessage::critical(
            QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: Tesk_updater.exe"));
    return std::nullopt;
}
