#include "app/mainwindow.h"

#include "app/app_settings.h"
#include "ui_mainwindow.h"

#include <QSettings>

bool MainWindow::isModelWithDrums() const {
    return isQFamily(modelIndex());
}

bool MainWindow::isPxFamilyModel() const {
    return isPxFamily(modelIndex());
}

qint64 MainWindow::effectCost(int index) const {
    return usage.effectCost(effects[index], modelIndex());
}

void MainWindow::addToUsage(int index) {
    usage.addToUsage(effects[index], modelIndex());
}

void MainWindow::removeFromUsage(int index) {
    usage.removeFromUsage(effects[index], modelIndex());
}

void MainWindow::recalcUsage() {
    usage.recount(effects, modelIndex());
    applyCapacityRule();
}

bool MainWindow::allEffectsFit() const {
    return usage.allEffectsFit(effects, modelIndex());
}

bool MainWindow::noEffectFits() const {
    return usage.noEffectFits(effects, modelIndex());
}

void MainWindow::applyCapacityRule() {
    usage.applyCapacityRule(modelIndex(), ui->checkBox_writeDrumSamples->isChecked(),
                            drumSamplesBlocks);
}

void MainWindow::updateGauge() {
    const GaugeReading gauge = readGauge(usage.usedBlocks, usage.capacityBlocks, noEffectFits());
    QProgressBar* bar = ui->progressBar_FlashFilling;
    bar->setMaximum(gauge.maximum);
    bar->setStyleSheet(gauge.overflow ? progressStyleOverflow : progressStyleNormal);
    bar->setValue(gauge.value);
    ui->lbl_nuberSelectedEffects->setText(QString::number(usage.selectedCount));
    ui->lbl_fillingPercent->setText(QString::number(gauge.percent) + QLatin1Char('%'));
}

void MainWindow::on_comboBox_selectStompBox_activated(int index) {
    {
        QSettings settings(AppSettings::fileName, QSettings::IniFormat);
        settings.beginGroup(AppSettings::groupOptions);
        settings.setValue(AppSettings::keyLastUsedStompBoxIndex, index);
        settings.endGroup();
    }
    ui->checkBox_writeDrumSamples->setEnabled(isModelWithDrums());
    recalcUsage();
    updateGauge();
    markMissingModules();
}

void MainWindow::on_checkBox_writeDrumSamples_stateChanged(int) {
    {
        QSettings settings(AppSettings::fileName, QSettings::IniFormat);
        settings.beginGroup(AppSettings::groupOptions);
        settings.setValue(AppSettings::keyWriteDrumSamples,
                          ui->checkBox_writeDrumSamples->isChecked());
        settings.endGroup();
    }
    applyCapacityRule();
    updateGauge();
}
