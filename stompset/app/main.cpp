/*
 * Starts Stompset. The command line is parsed first under a plain QCoreApplication, then the GUI
 * application is created. The data folder is chosen and made the current directory. A damaged
 * settings file is set aside before the main window opens maximized. Each failure is reported on
 * stderr and in a message box.
 */
#include "app/app_settings.h"
#include "app/data_folder.h"
#include "app/mainwindow.h"
#include "builder/templates_folder.h"
#include "tesk_command_line.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <cstdio>

namespace {

// --data takes one value, the folder that holds files/.
const QCommandLineOption dataOption("data", "Folder holding files/ with the catalogue.", "DIR");

// The arguments without Qt's own window-system options (-platform offscreen,
// -style fusion), which QApplication takes later.
QStringList withoutQtOptions(const QStringList& arguments) {
    // Options listed here consume the next argument as their value, and both words are dropped
    // together.
    static const QStringList withValue = {"platform",        "platformpluginpath",
                                          "platformtheme",   "plugin",
                                          "qwindowgeometry", "qwindowicon",
                                          "qwindowtitle",    "style",
                                          "stylesheet",      "session",
                                          "display",         "geometry"};
    static const QStringList flags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    QStringList kept;
    // Example: "stompset -platform offscreen --data d -reverse" keeps "stompset --data d".
    // Argument 0, the program name, is always kept.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QString name = argument.startsWith("--") ? argument.mid(2) : argument.mid(1);
        // A value option given last, with nothing after it, is not skipped and stays in the list.
        if (i > 0 && argument.startsWith('-') && withValue.contains(name) &&
            i + 1 < arguments.size())
            ++i;
        else if (i == 0 || !argument.startsWith('-') || !flags.contains(name))
            kept << argument;
    }
    return kept;
}

// Settled before any window, so that a usage error, --help and --version need
// no display. False when the program is to end with `exitStatus`.
bool parseArguments(int argc, char* argv[], QString& dataFolder, int& exitStatus) {
    // This core application is destroyed when the function returns, before main builds the
    // QApplication, so the two never exist at once.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("stompset");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Picks the effect modules of a TESK pedal and writes a custom updater.\n"
        "Works in the current directory when it has files/, else in --data DIR, else in\n"
        "the per-user data folder.");
    parser.addOption(dataOption);
    if (!teskParseCommandLine(parser, app, "stompset", exitStatus,
                              withoutQtOptions(app.arguments())))
        return false;
    // Stompset takes no positional arguments; the first extra one is reported as a usage error.
    if (!parser.positionalArguments().isEmpty()) {
        exitStatus = teskUsageError("stompset",
                                    "unexpected argument " + parser.positionalArguments().front());
        return false;
    }
    dataFolder = parser.value(dataOption);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    QString dataFolder;
    int exitStatus = 0;
    if (!parseArguments(argc, argv, dataFolder, exitStatus))
        return exitStatus;
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("stompset");
    QCoreApplication::setApplicationVersion(TESK_VERSION);

    const DataFolderChoice choice =
        chooseDataFolder(QDir::currentPath(), dataFolder,
                         QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    // folder equal to the first folder looked at means the working directory won, so a given
    // --data was ignored.
    if (!dataFolder.isEmpty() && choice.folder == choice.looked.first())
        std::fprintf(stderr, "stompset: the working directory has files/; --data is not used\n");
    // Started from a menu there is no terminal: the message box says it too.
    if (choice.folder.isEmpty() || !QDir::setCurrent(choice.folder)) {
        // A folder that exists but cannot be made current gets the same no-catalogue message.
        const QString text = noCatalogueMessage(choice, knownTemplatesFolder());
        std::fprintf(stderr, "stompset: %s\n", qPrintable(text));
        QMessageBox::critical(nullptr, "Error", text);
        return 1;
    }
    // Qt's own reader would abort on a damaged settings file at every start.
    const AppSettings::SetAside settings = AppSettings::setAsideRefusedSettings();
    if (!settings.message.isEmpty()) {
        std::fprintf(stderr, "stompset: %s\n", qPrintable(settings.message));
        // A damaged file that could be set aside only warns; the program stops only when it cannot
        // start.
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
