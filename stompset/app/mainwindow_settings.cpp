#include "mainwindow.h"

#include "app_settings.h"
#include "ui_mainwindow.h"

#include <QSettings>

void MainWindow::applyColumnOptions() {
    QSettings settings(AppSettings::fileName, QSettings::IniFormat);
    settings.beginGroup(AppSettings::groupColumns);
    bool shown[ColumnCount];
    int shownCount = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        shown[c] = settings.value(AppSettings::columnKeys[c], true).toBool();
        shownCount += shown[c] ? 1 : 0;
    }
    settings.endGroup();

    QTableWidget* table = ui->tbl_Effects;
    const int firstModelColumn = 4;
    const int captionAt = (shownCount + 1) / 2;
    int k = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        const int column = firstModelColumn + c;
        table->setColumnHidden(column, !shown[c]);
        if (!shown[c])
            continue;
        ++k;
        QTableWidgetItem* header = table->horizontalHeaderItem(column);
        if (!header) {
            header = new QTableWidgetItem;
            table->setHorizontalHeaderItem(column, header);
        }
        header->setText(k == captionAt ? tr("StompBox") : QString());
    }
}

void MainWindow::resetEffectsList() {
    {
        QSettings settings(AppSettings::fileName, QSettings::IniFormat);
        settings.beginGroup(AppSettings::groupOptions);
        ui->comboBox_selectStompBox->setCurrentIndex(AppSettings::startModelIndex(settings));
        settings.endGroup();
    }
    setModelFilterBoxes(true);
    setTypeFilterBoxes(true);
    ui->checkBox_CanFitEffects->setChecked(false);
    usage.clearCounters();
    for (EffectRecord& record : effects)
        record.selected = false;
}
