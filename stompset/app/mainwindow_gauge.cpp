/*
 * Keeps the flash gauge in step with the workspace, and turns the model and drum-sample choices
 * into recorded workspace changes. updateGauge reads usage from space, lets readGauge work out the
 * maximum, value, percent and overflow, and writes them to the progress bar and labels. Each
 * handler first saves the choice in the INI settings file, then passes the change to
 * history.record.
 */
#include "app/mainwindow.h"

#include "app/app_settings.h"
#include "ui_mainwindow.h"

#include <QSettings>

bool MainWindow::isModelWithDrums() const {
    return isQFamily(modelIndex());
}

void MainWindow::updateGauge() {
    const FlashUsage& usage = space.usage();
    // noEffectFits is given the current effects and model so that readGauge can decide whether the
    // overflow style applies.
    const GaugeReading gauge = readGauge(usage.usedBlocks, usage.capacityBlocks,
                                         usage.noEffectFits(space.effects(), space.model()));
    QProgressBar* bar = ui->progressBar_FlashFilling;
    // The maximum is set before the value, because QProgressBar ignores a value outside its
    // current range.
    bar->setMaximum(gauge.maximum);
    bar->setStyleSheet(gauge.overflow ? progressStyleOverflow : progressStyleNormal);
    bar->setValue(gauge.value);
    ui->lbl_nuberSelectedEffects->setText(QString::number(usage.selectedCount));
    ui->lbl_fillingPercent->setText(QString::number(gauge.percent) + QLatin1Char('%'));
}

void MainWindow::on_comboBox_selectStompBox_activated(int index) {
    {
        // The inner block destroys the QSettings, which writes the value out before the change is
        // recorded.
        QSettings settings(AppSettings::fileName, QSettings::IniFormat);
        settings.beginGroup(AppSettings::groupOptions);
        settings.setValue(AppSettings::keyLastUsedStompBoxIndex, index);
        settings.endGroup();
    }
    // index is captured by value, because the lambda may run again later from the history.
    history.record([this, index] { space.setModel(index); });
}

void MainWindow::on_checkBox_writeDrumSamples_stateChanged(int) {
    {
        QSettings settings(AppSettings::fileName, QSettings::IniFormat);
        settings.beginGroup(AppSettings::groupOptions);
        settings.setValue(AppSettings::keyWriteDrumSamples,
                          ui->checkBox_writeDrumSamples->isChecked());
        settings.endGroup();
    }
    const bool write = ui->checkBox_writeDrumSamples->isChecked();
    history.record([this, write] { space.setWriteDrumSamples(write); });
}
