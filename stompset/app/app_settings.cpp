/*
 * Reads bounded indexes from the preferences and renames aside a settings file that fails its
 * check, reporting whether start-up can go on.
 */
#include "app/app_settings.h"

#include "catalog/model_index.h"
#include "listfile/list_file_reader.h"

#include <QDir>

namespace AppSettings {

int readIndex(const QSettings& settings, const QString& key, int low, int high, int fallback) {
    bool ok = false;
    const int value = settings.value(key, fallback).toInt(&ok);
    // A non-numeric value fails toInt, so it falls back like an out-of-range one.
    return ok && value >= low && value <= high ? value : fallback;
}

int startModelIndex(const QSettings& settings) {
    const int stored =
        readIndex(settings, keyStompBoxIndex, 0, lastSelectedModel, lastSelectedModel);
    // A stored 3 is returned as is; a stored 7, or an invalid value falling back to 7, reads the
    // last used model.
    if (stored != lastSelectedModel)
        return stored;
    return readIndex(settings, keyLastUsedStompBoxIndex, 0, ModelCount - 1, ModelPx10);
}

SetAside setAsideRefusedSettings() {
    const ListFile::Check check = ListFile::checkSettingsFile(fileName);
    if (check == ListFile::Check::Plain)
        return {};
    const QString keptAs = ListFile::setAside(fileName);
    const QString problem = QString(ListFile::settingsProblemText(check)).arg(fileName);
    // An empty name means the rename failed, so the file is still in place and start-up is
    // refused.
    if (keptAs.isEmpty())
        return {problem + QStringLiteral("\nIt could not be renamed; move it away and start "
                                         "Stompset again."),
                false};
    return {problem + QStringLiteral("\nIt was kept as %1; Stompset starts with its default "
                                     "settings.")
                          .arg(QDir::toNativeSeparators(keptAs)),
            true};
}

} // namespace AppSettings
