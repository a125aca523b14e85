/*
 * Turns the command line into DemoDataOptions and checks them. It then calls writeDemoData once
 * and maps the result to the exit status, printing the writer's error message on failure.
 */
#include "demodata/demo_data.h"

#include "tesk_command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes a deterministic Stompset data folder files/ into a working directory.");
    const QCommandLineOption out({"o", "out"}, "Working directory to create files/ in (required).",
                                 "dir");
    const QCommandLineOption count({"n", "effects"}, "Number of catalogue records.", "count",
                                   QString::number(demoBaseEffectCount));
    const QCommandLineOption templates(
        {"t", "templates"}, "Folder holding the seven \"TESK <model>.ex_\" updater templates.",
        "dir");
    const QCommandLineOption force(
        {"f", "force"}, "Write over a files/ folder that is not empty (links in it are replaced).");
    parser.addOptions({out, count, templates, force});
    int status = 0;
    // When the shared parser helper returns false, main exits at once with whatever status the
    // helper stored.
    if (!teskParseCommandLine(parser, app, "tesk_demodata", status))
        return status;
    if (!parser.positionalArguments().isEmpty())
        return teskUsageError("tesk_demodata",
                              "unexpected argument " + parser.positionalArguments().front());
    // Writing into whatever folder it was started in would surprise.
    if (!parser.isSet(out))
        return teskUsageError("tesk_demodata", "--out DIR is required");

    DemoDataOptions options;
    options.workingDirectory = parser.value(out);
    bool ok = false;
    // toInt fails on anything that is not an integer. So "abc", a negative count and a count above
    // demoMaxEffectCount are all usage errors, not clamped values.
    options.effectCount = parser.value(count).toInt(&ok);
    if (!ok || options.effectCount < 0 || options.effectCount > demoMaxEffectCount)
        return teskUsageError(
            "tesk_demodata",
            QString("--effects needs a count from 0 to %1").arg(demoMaxEffectCount));
    options.force = parser.isSet(force);
    // When the option is unset this is an empty string, which leaves files/source/ empty.
    options.templatesDirectory = parser.value(templates);
    QString error;
    if (!writeDemoData(options, &error)) {
        // A failure to write exits with 1, after the writer's own message.
        std::fprintf(stderr, "tesk_demodata: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
