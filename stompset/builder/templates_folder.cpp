/*
 * Finds the folder of updater templates and words the message for a missing template.
 * knownTemplatesFolder gives templatesFolder the running program's folder and the TESK_TEMPLATES
 * variable. missingTemplateMessage picks its text by whether that search found a folder.
 */
#include "builder/templates_folder.h"

#include "tesk_version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString folderOrEmpty(const QString& path) {
    // Gives an absolute, cleaned path, so a message shows a single form of the folder. Anything
    // that is not a folder gives an empty string.
    return QFileInfo(path).isDir() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath())
                                   : QString();
}

} // namespace

QString templatesFolder(const QString& programFolder, const QByteArray& environment) {
    if (!environment.isEmpty())
        return folderOrEmpty(QFile::decodeName(environment));
    const QString installed =
        folderOrEmpty(programFolder + "/../share/" TESK_PACKAGE_NAME "/templates");
    if (!installed.isEmpty())
        return installed;
    // A program of the build tree lies somewhere below its CMakeCache.txt.
    for (QDir dir(programFolder); dir.exists();) {
        if (dir.exists("CMakeCache.txt"))
            return folderOrEmpty(dir.filePath("templates"));
        if (!dir.cdUp())
            break;
    }
    return QString();
}

QString knownTemplatesFolder() {
    return templatesFolder(QCoreApplication::applicationDirPath(), qgetenv("TESK_TEMPLATES"));
}

BuilderMessage missingTemplateMessage(const QString& path, const QString& templates) {
    if (templates.isEmpty())
        return BuilderMessage::critical(
            QT_TRANSLATE_NOOP("MainWindow",
                              "The updater template %1 is missing. To make a data folder with "
                              "templates, run\n"
                              "    tesk_demodata --out DIR --templates TEMPLATES\n"
                              "where TEMPLATES is the folder of the updater templates \"TESK "
                              "<model>.ex_\" (an installed package has them in "
                              "share/tesk-pedal-tools/templates)."),
            path);
    return BuilderMessage::critical(
        QT_TRANSLATE_NOOP("MainWindow",
                          "The updater template %1 is missing. Copy it from %2, or make a data "
                          "folder with templates by running\n"
                          "    tesk_demodata --out DIR --templates \"%2\""),
        QStringList{path, templates});
}
