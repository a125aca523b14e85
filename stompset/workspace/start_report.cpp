/*
 * Turns a StartReport into message boxes in the order of its fields: catalogue files, skipped
 * catalogue lines, drum files, then a refused list. Texts are marked with QT_TRANSLATE_NOOP so
 * that translation tools find them, and are translated through the caller's `tr` only when the
 * messages are built.
 */
#include "workspace/start_report.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Enough to find the damage without a box taller than the screen.
constexpr int skippedListedAtMost = 20;

QString skippedLinesText(const QVector<SkippedLine>& skipped, const Translate& tr) {
    QStringList lines{
        tr(QT_TRANSLATE_NOOP("MainWindow", "These lines of effects_settings.csv were skipped:"))};
    for (int i = 0; i < skipped.size() && i < skippedListedAtMost; ++i) {
        // The reason is itself an English source text, so it is translated first; %1 is filled
        // only when the line names a file.
        QString reason = tr(skipped[i].reason);
        if (!skipped[i].fileName.isEmpty())
            reason = reason.arg(skipped[i].fileName);
        lines
            << tr(QT_TRANSLATE_NOOP("MainWindow", "line %1: %2")).arg(skipped[i].line).arg(reason);
    }
    if (skipped.size() > skippedListedAtMost)
        lines << tr(QT_TRANSLATE_NOOP("MainWindow", "and %1 more"))
                     .arg(skipped.size() - skippedListedAtMost);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString listProblemMessage(ListFile::Check check, const QString& fileName, const Translate& tr) {
    // Called only with a refusal here; Plain has an empty text.
    return tr(ListFile::problemText(check)).arg(QDir::toNativeSeparators(fileName));
}

QVector<ReportMessage> reportMessages(const StartReport& report, const Translate& tr) {
    QVector<ReportMessage> messages;
    const QString error = tr(QT_TRANSLATE_NOOP("MainWindow", "Error"));
    // One error box for each file name.
    const auto files = [&](const QStringList& names, const char* source) {
        for (const QString& name : names)
            messages.push_back({false, error, tr(source).arg(name)});
    };
    const char* cannotOpen = QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: %1");
    const char* tooLarge = QT_TRANSLATE_NOOP("MainWindow", "File is too large: %1");
    if (!report.catalogOpened)
        messages.push_back(
            {false, error,
             tr(QT_TRANSLATE_NOOP("MainWindow", "Cannot open file: effects_settings.csv"))});
    files(report.unopenedCatalogFiles, cannotOpen);
    files(report.tooLargeCatalogFiles, tooLarge);
    // The skipped lines form the only warning box; every other message is an error.
    if (!report.skippedLines.isEmpty())
        messages.push_back({true, tr(QT_TRANSLATE_NOOP("MainWindow", "Warning")),
                            skippedLinesText(report.skippedLines, tr)});
    files(report.unopenedDrumFiles, cannotOpen);
    files(report.tooLargeDrumFiles, tooLarge);
    if (report.listCheck != ListFile::Check::Plain) {
        QString text = listProblemMessage(report.listCheck, report.listFile, tr);
        // listKeptAs is empty when setAside failed, and then no new name is mentioned.
        if (!report.listKeptAs.isEmpty())
            text += QLatin1Char('\n') +
                    tr(QT_TRANSLATE_NOOP("MainWindow",
                                         "It was kept as %1; Stompset starts with an empty list."))
                        .arg(QDir::toNativeSeparators(report.listKeptAs));
        messages.push_back({false, error, text});
    }
    return messages;
}
