#include "demodata/demo_data.h"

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
    const QCommandLineOption force(
        {"f", "force"}, "Write over a files/ folder that is not empty (links in it are replaced).");
    parser.addOptions({out, count, templates, force});
    parser.process(app);

    DemoDataOptions options;
    options.workingDirectory = parser.value(out);
    bool ok = false;
    options.effectCount = parser.value(count).toInt(&ok);
    if (!ok || options.effectCount < 0 || options.effectCount > demoMaxEffectCount) {
        std::fprintf(stderr, "tesk_demodata: --effects needs a count from 0 to %d\n",
                     demoMaxEffectCount);
        return 2;
    }
    options.force = parser.isSet(force);
    options.templatesDirectory = parser.value(templates);
    QString error;
    if (!writeDemoData(options, &error)) {
        std::fprintf(stderr, "tesk_demodata: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
