#include "data_folder.h"
#include "mainwindow.h"
#include "tesk_version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("stompset");
    QCoreApplication::setApplicationVersion(TESK_VERSION);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Picks the effect modules of a TESK pedal and writes a custom updater.\n"
        "Works in the current directory when it has files/, else in --data DIR, else in\n"
        "the per-user data folder.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataOption("data", "Folder holding files/ with the catalogue.", "DIR");
    parser.addOption(dataOption);
    parser.process(app);

    const DataFolderChoice choice =
        chooseDataFolder(QDir::currentPath(), parser.value(dataOption),
                         QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (parser.isSet(dataOption) && choice.folder == choice.looked.first())
        std::fprintf(stderr, "stompset: the working directory has files/; --data is not used\n");
    // Started from a menu there is no terminal: the message box says it too.
    if (choice.folder.isEmpty() || !QDir::setCurrent(choice.folder)) {
        const QDir templates(QCoreApplication::applicationDirPath() + "/../share/" TESK_PACKAGE_NAME
                                                                      "/templates");
        const QString text = noCatalogueMessage(
            choice, templates.exists() ? QDir::cleanPath(templates.absolutePath()) : QString());
        std::fprintf(stderr, "stompset: %s\n", qPrintable(text));
        QMessageBox::critical(nullptr, "Error", text);
        return 1;
    }
    MainWindow window;
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    return app.exec();
}
