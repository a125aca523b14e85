/*
 * Runs the updater write as Stompset's window would and collects its message boxes as text.
 * writeUpdaterFromList loads the workspace from files/ under the working directory, gathers the
 * start report, opens the list, applies any overrides from the command and writes; parseModel
 * turns option text into a model index.
 */
#include "writer/writer_command.h"

#include "workspace/workspace.h"

#include <QDir>

int parseModel(const QString& text) {
    bool isNumber = false;
    // A number counts only as a valid model index; other text is compared case-insensitively with
    // each model's name and the first match's index is returned.
    const int index = text.toInt(&isNumber);
    if (isNumber)
        return isValidModel(index) ? index : -1;
    for (ModelIndex model = 0; model < ModelCount; ++model)
        if (text.compare(modelName(model), Qt::CaseInsensitive) == 0)
            return model;
    return -1;
}

WriterResult writeUpdaterFromList(const WriterCommand& command) {
    WriterResult result;
    DataFolder folder;
    folder.root =
        QDir(command.workingDirectory).filePath(QStringLiteral("files")) + QLatin1Char('/');

    Workspace workspace;
    workspace.load(folder);
    // The identity translation keeps every message in its source English text.
    const Translate english = [](const char* source) { return QString::fromUtf8(source); };
    for (const ReportMessage& message : reportMessages(workspace.startReport(), english))
        result.messages << message.title + QStringLiteral(": ") + message.text;

    const ListFile::Check check = workspace.open(command.listFile);
    // A list whose check is not Plain stops here with the start messages and this error, and an
    // empty updater path.
    if (check != ListFile::Check::Plain) {
        result.messages << QStringLiteral("Error: ") +
                               listProblemMessage(check, command.listFile, english);
        return result;
    }
    if (command.model >= 0)
        workspace.setModel(command.model);
    if (command.writeDrumSamples >= 0)
        workspace.setWriteDrumSamples(command.writeDrumSamples == 1);

    const WriteOutcome outcome = workspace.writeUpdater();
    if (outcome.failure)
        result.messages << QStringLiteral("%1: %2").arg(QString::fromUtf8(outcome.failure->title()),
                                                        outcome.failure->text());
    result.updaterPath = outcome.updaterPath;
    return result;
}
