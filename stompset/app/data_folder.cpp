/*
 * Picks the folder Stompset works in and words the error shown when no folder qualifies.
 * chooseDataFolder tries the working directory first, then one other candidate, and records every
 * folder it tried in order. noCatalogueMessage turns that record into instructions that name the
 * suggested folder as the demo-data target.
 */
#include "app/data_folder.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char dataFiles[] = "files";
const char catalogue[] = "files/effects_settings.csv";

} // namespace

DataFolderChoice chooseDataFolder(const QString& workingDir, const QString& dataOption,
                                  const QString& appData) {
    DataFolderChoice choice;
    choice.looked << QDir::cleanPath(QDir(workingDir).absolutePath());
    // The working directory qualifies by having a files/ folder alone, without any check for the
    // catalogue inside it; suggested stays empty on this path.
    if (QFileInfo(QDir(workingDir).filePath(dataFiles)).isDir()) {
        choice.folder = choice.looked.first();
        return choice;
    }
    // An empty dataOption falls back to appData, so exactly one second folder is tried; for
    // example, with no --data, /home/u/.local/share/stompset is looked at and suggested.
    const QString candidate =
        QDir::cleanPath(QDir(dataOption.isEmpty() ? appData : dataOption).absolutePath());
    choice.looked << candidate;
    choice.suggested = candidate;
    // Unlike the working directory, this folder counts only when the catalogue file itself exists;
    // otherwise folder stays empty while looked and suggested are still filled for the message.
    if (QFileInfo(QDir(candidate).filePath(catalogue)).isFile())
        choice.folder = candidate;
    return choice;
}

QString noCatalogueMessage(const DataFolderChoice& choice, const QString& templates) {
    QString text =
        QString("No effect catalogue found. Stompset looked for %1 in:\n").arg(catalogue);
    for (const QString& folder : choice.looked)
        text += "    " + folder + "\n";
    // With no known templates folder, the suggested command carries no --templates option at all.
    const QString templatesOption =
        templates.isEmpty() ? QString() : QString(" --templates \"%1\"").arg(templates);
    text += QString("To create a data folder with demo data, run\n"
                    "    tesk_demodata --out \"%1\"%2\n"
                    "or start Stompset with --data DIR, where DIR holds %3/.")
                .arg(choice.suggested, templatesOption, dataFiles);
    return text;
}
