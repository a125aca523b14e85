#include "mainwindow.h"

#include "catalog_loader.h"
#include "ui_mainwindow.h"

#include <QMessageBox>

void MainWindow::showError(const QString& text) {
    QMessageBox::critical(this, tr("Error"), text, QMessageBox::Ok);
}

void MainWindow::loadEffectCatalog() {
    CatalogLoad load = ::loadEffectCatalog(DataFolder(), blockSize);
    if (!load.catalogOpened)
        showError(tr("Cannot open file: effects_settings.csv"));
    for (const QString& name : load.unopenedFiles)
        showError(tr("Cannot open file: %1").arg(name));
    for (const QString& reason : load.refusedRecords)
        showError(tr("effects_settings.csv, %1").arg(reason));
    effects = std::move(load.effects);
    effectsCount = effects.size();
    ui->lbl_numberAllEffects->setText(QString::number(effectsCount));
}

void MainWindow::loadDrumSamples() {
    DrumSamplesLoad load = ::loadDrumSamples(DataFolder(), blockSize);
    for (const QString& name : load.unopenedFiles)
        showError(tr("Cannot open file: %1").arg(name));
    drumSamples = std::move(load.samples);
    drumSamplesCount = drumSamples.size();
    drumSamplesBlocks = load.totalBlocks;
}

ModelIndex MainWindow::modelIndex() const {
    return ui->comboBox_selectStompBox->currentIndex();
}

bool MainWindow::usesBassVariant(int index) const {
    return index >= 0 && index < effectsCount && ::usesBassVariant(effects[index], modelIndex());
}
