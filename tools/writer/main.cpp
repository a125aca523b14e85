/*
 * Command-line front end that writes the custom updater from an effect list file. main parses the
 * list argument and the --dir, --model and --drums options into a WriterCommand, returning
 * teskUsageError's result for bad usage before any work is done, then runs writeUpdaterFromList.
 * Its messages go to stderr and the written path to stdout. The status is 0 only when no message
 * came back, so an updater written alongside a message still gives 1.
 */
#include "writer/writer_command.h"

#include "tesk_command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Why the effect list file cannot be read, as the system tells it; empty
// for a regular file.
QString listFileProblem(const QString& path) {
    // stat follows links, so a link to a regular file passes and a loop of links is reported by
    // name.
    struct stat info {};
    if (stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (errno == ENOENT)
            return path + " does not exist";
        if (errno == ELOOP)
            return path + " is a link loop";
        return path + ": " + QString::fromLocal8Bit(std::strerror(errno));
    }
    if (!S_ISREG(info.st_mode))
        return path + " is not a regular file";
    return {};
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Writes the custom updater files/out/Tesk_updater.exe for the effects selected in a "
        "Stompset effect list file, as Write Effects does, without starting it.\n"
        "Every message Stompset would show is printed; the exit status is 0 when the updater "
        "was written and nothing was shown, 1 when a message was shown, 2 for bad usage.");
    parser.addPositionalArgument("list", "Effect list file (.lst) naming the selected effects.");
    const QCommandLineOption dir({"d", "dir"}, "Stompset's working directory, holding files/.",
                                 "dir", ".");
    const QCommandLineOption model({"m", "model"},
                                   "Target model PX-10, PX-20, PX-30, Q1, Q1P, Q2 or Q2P "
                                   "(default: the list's).",
                                   "model");
    const QCommandLineOption drums({"r", "drums"},
                                   "Write the drum samples on a Q model: yes or no "
                                   "(default: the list's).",
                                   "yes|no");
    parser.addOptions({dir, model, drums});
    int status = 0;
    // A false return ends main with the status teskParseCommandLine stored in status.
    if (!teskParseCommandLine(parser, app, "tesk-write-updater", status))
        return status;
    const auto usage = [](const QString& problem) {
        return teskUsageError("tesk-write-updater", problem);
    };
    if (parser.positionalArguments().size() != 1)
        return usage("give exactly one effect list file");
    WriterCommand command;
    command.listFile = parser.positionalArguments().front();
    // The list is checked before anything is loaded, so a missing or non-regular file is a usage
    // error rather than a Stompset message.
    const QString problem = listFileProblem(command.listFile);
    if (!problem.isEmpty())
        return usage(problem);
    command.workingDirectory = parser.value(dir);
    // When --model is unset the model stays -1 and the list's model is used; parseModel's -1 for
    // bad text is caught by the same test.
    if (parser.isSet(model) && (command.model = parseModel(parser.value(model))) < 0)
        return usage("--model needs PX-10, PX-20, PX-30, Q1, Q1P, Q2 or Q2P");
    if (parser.isSet(drums)) {
        // Compared in lower case, so YES and No are accepted; yes becomes 1 and no 0, and without
        // the option the field stays -1.
        const QString choice = parser.value(drums).toLower();
        if (choice != "yes" && choice != "no")
            return usage("--drums needs yes or no");
        command.writeDrumSamples = choice == "yes" ? 1 : 0;
    }

    const WriterResult result = writeUpdaterFromList(command);
    for (const QString& message : result.messages)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    if (!result.updaterPath.isEmpty())
        std::printf("wrote %s\n", qPrintable(result.updaterPath));
    return result.messages.isEmpty() ? 0 : 1;
}
