/*
 * Writes the updater for the current selection and keeps the status-bar line about it accurate.
 * on_pushButton_clicked asks space to write. On failure it shows the translated message in a box.
 * On success it starts the updater, keeps space.state() in writtenState and shows the path, effect
 * count and block count. clearStaleUpdaterLine clears that line once the selection, model or
 * drum-sample flag differ from writtenState.
 */
#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStatusBar>

void MainWindow::on_pushButton_clicked() {
    const WriteOutcome outcome = space.writeUpdater();
    if (const std::optional<BuilderMessage>& message = outcome.failure) {
        const QString title = tr(message->title());
        // The source text is translated first, and fill then puts the details into the translated
        // text.
        const QString text = message->fill(tr(message->source));
        // Nothing was written: a line about an earlier write would read as this one's.
        writtenState.reset();
        statusBar()->clearMessage();
        // A Warning box gives a warning; every other box kind gives a critical message.
        if (message->box == BuilderMessage::Box::Warning)
            QMessageBox::warning(this, title, text, QMessageBox::Ok);
        else
            QMessageBox::critical(this, title, text, QMessageBox::Ok);
        return;
    }
    startUpdater(outcome.updaterPath);
    // The state is stored after the updater starts, so later changes are compared with what was
    // written.
    writtenState = space.state();
    statusBar()->showMessage(
        tr("Updater written to %1: %2 effects, %3 blocks")
            .arg(QDir::toNativeSeparators(QFileInfo(outcome.updaterPath).absoluteFilePath()))
            .arg(space.usage().selectedCount)
            .arg(space.usage().usedBlocks));
}

// The line describes the written selection; once that changes, it would mislead.
void MainWindow::clearStaleUpdaterLine() {
    if (!writtenState)
        return;
    const Workspace::State now = space.state();
    // Only these three fields are compared; other workspace changes, such as the filter, keep the
    // line.
    if (now.selected == writtenState->selected && now.model == writtenState->model &&
        now.writeDrumSamples == writtenState->writeDrumSamples)
        return;
    writtenState.reset();
    statusBar()->clearMessage();
}
