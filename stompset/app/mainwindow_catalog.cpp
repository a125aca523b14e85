/*
 * Loads the effect catalog and the drum samples from the data folder into the window's fields. It
 * shows one error box for each file that could not be opened or was too large, and one warning
 * that lists the skipped catalog lines. loadEffectCatalog fills effects, effectsCount and
 * catalogLoaded, which modelIndex and usesBassVariant later read.
 */
#include "app/mainwindow.h"

#include "catalog/catalog_loader.h"
#include "ui_mainwindow.h"

#include <QMessageBox>

void MainWindow::showError(const QString& text) {
    QMessageBox::critical(this, tr("Error"), text, QMessageBox::Ok);
}

void MainWindow::loadEffectCatalog() {
    // The leading :: calls the free loader of the same name, not this member, which would recurse.
    CatalogLoad load = ::loadEffectCatalog(DataFolder());
    if (!load.catalogOpened)
        showError(tr("Cannot open file: effects_settings.csv"));
    for (const QString& name : load.unopenedFiles)
        showError(tr("Cannot open file: %1").arg(name));
    for (const QString& name : load.tooLargeFiles)
        showError(tr("File is too large: %1").arg(name));
    reportSkippedLines(load.skippedLines);
    effects = std::move(load.effects);
    effectsCount = effects.size();
    // A catalog that opened but gave no effects still leaves catalogLoaded false.
    catalogLoaded = effectsCount > 0;
    ui->lbl_numberAllEffects->setText(QString::number(effectsCount));
}

void MainWindow::reportSkippedLines(const QVector<SkippedLine>& skipped) {
    if (skipped.isEmpty())
        return;
    // Enough to find the damage without a box taller than the screen.
    constexpr int listedAtMost = 20;
    QStringList lines{tr("These lines of effects_settings.csv were skipped:")};
    // With 25 skipped lines, entries 0 to 19 are listed and the loop stops; the check below then
    // adds "and 5 more".
    for (int i = 0; i < skipped.size() && i < listedAtMost; ++i) {
        QString reason = tr(skipped[i].reason);
        // Only a reason that names a file gets that name put into its %1.
        if (!skipped[i].fileName.isEmpty())
            reason = reason.arg(skipped[i].fileName);
        lines << tr("line %1: %2").arg(skipped[i].line).arg(reason);
    }
    if (skipped.size() > listedAtMost)
        lines << tr("and %1 more").arg(skipped.size() - listedAtMost);
    QMessageBox::warning(this, tr("Warning"), lines.join(QLatin1Char('\n')), QMessageBox::Ok);
}

void MainWindow::loadDrumSamples() {
    DrumSamplesLoad load = ::loadDrumSamples(DataFolder());
    for (const QString& name : load.unopenedFiles)
        showError(tr("Cannot open file: %1").arg(name));
    for (const QString& name : load.tooLargeFiles)
        showError(tr("File is too large: %1").arg(name));
    drumSamples = std::move(load.samples);
    drumSamplesBlocks = load.totalBlocks;
}

ModelIndex MainWindow::modelIndex() const {
    return ui->comboBox_selectStompBox->currentIndex();
}

bool MainWindow::usesBassVariant(int index) const {
    // An index outside 0..effectsCount-1, such as -1, gives false before effects is indexed.
    return index >= 0 && index < effectsCount && ::usesBassVariant(effects[index], modelIndex());
}
