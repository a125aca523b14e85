/*
 * Creates, opens and saves effects list files, picks their names with file dialogs, and remembers
 * the last folder in the settings. askEffectsListFileName takes mode 0 to open and 1 to save.
 * loadEffectsList and space.save then do the file work. Only after that work succeeds does
 * rememberListFolder store the folder for the next dialog. New and Open go through history.record,
 * so they join the recorded history, while Save calls space directly.
 */
#include "app/mainwindow.h"

#include "app/app_settings.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QSettings>
#include <QStatusBar>

void MainWindow::resetEffectsList() {
    QSettings settings(AppSettings::fileName, QSettings::IniFormat);
    settings.beginGroup(AppSettings::groupOptions);
    // startModelIndex is read with the options group already entered.
    const ModelIndex model = AppSettings::startModelIndex(settings);
    history.record([this, model] { space.newList(model); });
}

bool MainWindow::saveEffectsList(const QString& fileName) {
    // An empty name gives false without calling space.
    return !fileName.isEmpty() && space.save(fileName);
}

ListFile::Check MainWindow::loadEffectsList(const QString& fileName) {
    // An empty name reports Plain, the same result as a clean load, so on_actionOpen checks for an
    // empty name before calling this.
    if (fileName.isEmpty())
        return ListFile::Check::Plain;
    // fileName is captured by reference, and the check that space.open returns is handed back as
    // the result.
    return history.record([this, &fileName] { return space.open(fileName); });
}

QString MainWindow::askEffectsListFileName(int mode) {
    // Any other mode returns an empty name, which callers treat like a cancelled dialog.
    if (mode != 0 && mode != 1)
        return QString();
    QSettings settings(AppSettings::fileName, QSettings::IniFormat);
    settings.beginGroup(AppSettings::groupMain);
    QString folder = settings.value(AppSettings::keyLastEffectsListPatch, ".").toString();
    // A remembered folder that no longer exists falls back to the current directory.
    if (!QDir(folder).exists())
        folder = QStringLiteral(".");

    const QString filter = tr("effects list (*.lst)");
    QString chosen;
    if (mode == 0) {
        chosen = QFileDialog::getOpenFileName(this, tr("Open"), folder, filter);
    } else {
        // A name typed without extension gets ".lst", or the Open dialog's filter
        // would hide the saved list; the dialog then also asks before replacing it.
        QFileDialog dialog(this, tr("Save"), folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("lst"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
        // The dialog takes a dot anywhere in the path for an extension.
        if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
            chosen += QStringLiteral(".lst");
    }
    return chosen;
}

// Only a folder that a list was read from or written to is worth coming back to.
void MainWindow::rememberListFolder(const QString& fileName) {
    QSettings settings(AppSettings::fileName, QSettings::IniFormat);
    settings.beginGroup(AppSettings::groupMain);
    // absolutePath gives a full folder even when fileName is relative.
    const QString folder = QFileInfo(fileName).absolutePath();
    // The key is written only when the folder differs from the stored one.
    if (settings.value(AppSettings::keyLastEffectsListPatch).toString() != folder)
        settings.setValue(AppSettings::keyLastEffectsListPatch, folder);
    settings.endGroup();
}

void MainWindow::on_actionNew_triggered() {
    resetEffectsList();
}

void MainWindow::on_actionOpen_triggered() {
    const QString fileName = askEffectsListFileName(0);
    if (fileName.isEmpty())
        return;
    const ListFile::Check check = loadEffectsList(fileName);
    // Any result other than Plain is reported, and the folder is then not remembered.
    if (check != ListFile::Check::Plain) {
        showError(listProblemMessage(check, fileName, [](const char* source) {
            return QCoreApplication::translate("MainWindow", source);
        }));
        return;
    }
    rememberListFolder(fileName);
}

void MainWindow::on_actionSave_triggered() {
    const QString fileName = askEffectsListFileName(1);
    if (fileName.isEmpty())
        return;
    // The absolute path with native separators is used in both the error text and the status text.
    const QString shown = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    QString reason;
    if (!space.save(fileName, &reason)) {
        // A missing folder replaces whatever reason save gave.
        if (!QFileInfo(fileName).absoluteDir().exists())
            reason = tr("its folder does not exist");
        showError(tr("The effects list %1 could not be saved: %2").arg(shown, reason));
        return;
    }
    rememberListFolder(fileName);
    statusBar()->showMessage(tr("Effects list saved to %1").arg(shown));
}
