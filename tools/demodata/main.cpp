#include "demo_data.h"

#include "tesk_version.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(TESK_VERSION);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes a deterministic Stompset data folder files/ into a working directory.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption out({"o", "out"}, "Working directory to create files/ in.", "dir",
                                 ".");
    const QCommandLineOption count({"n", "effects"}, "Number of catalogue records.", "count",
                                   QString::number(demoBaseEffectCount));
    const QCommandLineOption templates(
        {"t", "templates"}, "Folder holding the seven \"TESK <model>.ex_\" updater templates.",
        "dir");
    parser.addOptions({out, count, templates});
    parser.process(app);

    DemoDataOptions options;
    options.workingDirectory = parser.value(out);
    bool ok = false;
    options.effectCount = parser.value(count).toInt(&ok);
    if (!ok || options.effectCount < 0) {
        std::fprintf(stderr, "tesk_demodata: --effects needs a count of 0 or more\n");
        return 2;
    }
    options.templatesDirectory = parser.value(templates);
    QString error;
    if (!writeDemoData(options, &error)) {
        std::fprintf(stderr, "tesk_demodata: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
