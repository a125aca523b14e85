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
        const QString text = message->fill(tr(message->source));
        if (message->box == BuilderMessage::Box::Warning)
            QMessageBox::warning(this, title, text, QMessageBox::Ok);
        else
            QMessageBox::critical(this, title, text, QMessageBox::Ok);
        return;
    }
    startUpdater(outcome.updaterPath);
    statusBar()->showMessage(
        tr("Updater written to %1: %2 effects, %3 blocks")
            .arg(QDir::toNativeSeparators(QFileInfo(outcome.updaterPath).absoluteFilePath()))
            .arg(space.usage().selectedCount)
            .arg(space.usage().usedBlocks));
}
