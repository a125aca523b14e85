/*
 * Applies the column options and opens the modal Options, Donate and About dialogs.
 * applyColumnOptions reads one flag per model column from the columns group, where a missing key
 * means shown. It hides the other columns and puts the "StompBox" caption over the middle shown
 * column. Options triggers it again through optionsChanged.
 */
#include "app/mainwindow.h"

#include "app/about.h"
#include "app/app_settings.h"
#include "app/donate.h"
#include "app/options.h"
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

    // With 5 shown columns captionAt is 3, with 4 it is 2; with none shown it is 0, which k never
    // equals, so no caption is set.
    const int captionAt = (shownCount + 1) / 2;
    int k = 0;
    for (int c = 0; c < ColumnCount; ++c) {
        const int column = ColumnFirstModel + c;
        ui->tbl_Effects->setColumnHidden(column, !shown[c]);
        if (!shown[c])
            continue;
        ++k;
        // Every other shown column gets an empty caption, which clears one left from an earlier
        // layout.
        effectsModel->setModelColumnCaption(column, k == captionAt ? tr("StompBox") : QString());
    }
}

void MainWindow::on_actionOptions_triggered() {
    Options options(nullptr);
    // The connection is made before exec, so an accepted dialog reapplies the columns while it is
    // still on screen.
    connect(&options, &Options::optionsChanged, this, &MainWindow::slot_options_changed);
    options.setModal(true);
    options.exec();
}

void MainWindow::slot_options_changed() {
    applyColumnOptions();
}

void MainWindow::on_actionDonate_triggered() {
    Donate donate(nullptr);
    donate.setModal(true);
    donate.exec();
}

void MainWindow::on_actionAbout_triggered() {
    About about(nullptr);
    about.setModal(true);
    about.exec();
}
