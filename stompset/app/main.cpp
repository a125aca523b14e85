#include "app/app_settings.h"
#include "app/data_folder.h"
#include "app/mainwindow.h"
#include "app/program_identity.h"
#include "tesk_version.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>
#include <cstring>

namespace {

const QCommandLineOption dataOption("data", "Folder holding files/ with the catalogue.", "DIR");

void parseArguments(QCommandLineParser& parser, const QCoreApplication& app) {
    QCoreApplication::setApplicationName("stompset");
    QCoreApplication::setApplicationVersion(ProgramIdentity::version);
    parser.setApplicationDescription(
        "Picks the effect modules of a TESK pedal and writes a custom updater.\n"
        "Works in the current directory when it has files/, else in --data DIR, else in\n"
        "the per-user data folder.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(dataOption);
    parser.process(app);
}

// --help and --version answer without a display.
bool asksHelpOrVersion(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (asksHelpOrVersion(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        parseArguments(parser, app);
    }
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parseArguments(parser, app);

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
    // Qt's own reader would abort on a damaged settings file at every start.
    const AppSettings::SetAside settings = AppSettings::setAsideRefusedSettings();
    if (!settings.message.isEmpty()) {
        std::fprintf(stderr, "stompset: %s\n", qPrintable(settings.message));
        if (!settings.canStart) {
            QMessageBox::critical(nullptr, "Error", settings.message);
            return 1;
        }
        QMessageBox::warning(nullptr, "Warning", settings.message);
    }
    MainWindow window;
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    return app.exec();
}
