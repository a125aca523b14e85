/*
 * Turns the filter check boxes and table actions into recorded workspace changes. modelFilterBoxes
 * and typeFilterBoxes return the boxes in index order, currentFilter reads them into an
 * EffectFilter, and refreshTable records that filter in space. Every box handler calls
 * refreshTable, while the All and None buttons set their boxes with signals blocked and refresh
 * once. A row toggle goes through the model's setData, and tbl_Effects_checkChanged maps the row
 * to a record index before it records a check or an uncheck. The fit box enters or leaves fit
 * mode.
 */
#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include <QMessageBox>
#include <QSignalBlocker>

QVector<QCheckBox*> MainWindow::modelFilterBoxes() const {
    // currentFilter and showFilter index this by model column, so the order must match
    // filter.models.
    return {ui->checkBox_PX_10, ui->checkBox_PX_20, ui->checkBox_PX_30, ui->checkBox_Q1,
            ui->checkBox_Q2};
}

// In the order of TypeBox.
QVector<QCheckBox*> MainWindow::typeFilterBoxes() const {
    return {ui->checkBox_Dynamic,   ui->checkBox_Filter,  ui->checkBox_Drive,      ui->checkBox_AMP,
            ui->checkBox_BassDrive, ui->checkBox_BassAMP, ui->checkBox_Modulation, ui->checkBox_SFX,
            ui->checkBox_Delay,     ui->checkBox_Reverb,  ui->checkBox_Pedal};
}

EffectFilter MainWindow::currentFilter() const {
    EffectFilter filter;
    const QVector<QCheckBox*> models = modelFilterBoxes();
    for (int c = 0; c < ColumnCount; ++c)
        filter.models[c] = models[c]->isChecked();
    const QVector<QCheckBox*> types = typeFilterBoxes();
    for (int t = 0; t < TypeBoxCount; ++t)
        filter.types[t] = types[t]->isChecked();
    return filter;
}

void MainWindow::refreshTable() {
    history.record([this] { space.setFilter(currentFilter()); });
}

void MainWindow::setFilterControlsEnabled(bool enabled) {
    // Called with !fitMode from showFitMode, so the filters are locked while fit mode is on.
    for (QCheckBox* box : typeFilterBoxes() + modelFilterBoxes())
        box->setEnabled(enabled);
    ui->btn_selectStompBoxesAll->setEnabled(enabled);
    ui->btn_selectStompBoxesNone->setEnabled(enabled);
    ui->btn_selectEffectsTypesAll->setEnabled(enabled);
    ui->btn_selectEffectsTypesNone->setEnabled(enabled);
}

void MainWindow::showInfo(const QString& text) {
    QMessageBox::information(this, tr("Info"), text, QMessageBox::Ok);
}

void MainWindow::showFitWarning() {
    QMessageBox::warning(this, tr("Info"), tr("Not one of the effects does not fit"),
                         QMessageBox::Ok);
}

void MainWindow::on_checkBox_CanFitEffects_stateChanged(int) {
    if (!ui->checkBox_CanFitEffects->isChecked()) {
        // Leaving fit mode is recorded and shows no message.
        history.record([this] { space.leaveFitMode(); });
        return;
    }
    // The entry from enterFitMode says whether all effects fit or none fits; each case that holds
    // gets its own message.
    const Workspace::FitEntry entry = history.record([this] { return space.enterFitMode(); });
    if (entry.allFit)
        showInfo(tr("Any of the effects can fit"));
    if (entry.noneFits)
        showFitWarning();
    // The box follows the mode, which a message leaves as it was.
    showFitMode();
}

// Made through the model as a click on the box is, so it reaches the Workspace.
void MainWindow::toggleRow(int row) {
    const QModelIndex select = effectsModel->index(row, ColumnSelect);
    // Any state other than Checked counts as unchecked here, so that row becomes Checked.
    const bool checked = select.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    effectsModel->setData(select, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void MainWindow::on_tbl_Effects_doubleClicked(const QModelIndex& index) {
    toggleRow(index.row());
}

void MainWindow::tbl_Effects_spacePressed() {
    const int row = ui->tbl_Effects->currentIndex().row();
    // With no current cell the row is -1, and nothing is toggled.
    if (row >= 0)
        toggleRow(row);
}

void MainWindow::tbl_Effects_checkChanged(int row, bool checked) {
    // The table row is turned into the record index that space uses before the change is recorded.
    const int index = effectsModel->recordIndexOfRow(row);
    history.record([this, index, checked] {
        if (checked)
            space.check(index);
        else
            space.uncheck(index);
    });
}

void MainWindow::on_btn_selectAllEffects_clicked() {
    history.record([this] { space.selectAll(); });
}

void MainWindow::on_btn_unselectAllEffects_clicked() {
    history.record([this] { space.unselectAll(); });
}

void MainWindow::setBoxesQuietly(const QVector<QCheckBox*>& boxes, bool checked) {
    for (QCheckBox* box : boxes) {
        // The signal is blocked so that each box does not call refreshTable; the caller refreshes
        // once with the whole new filter.
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
}

void MainWindow::on_btn_selectStompBoxesAll_clicked() {
    // Five model boxes thus give one recorded filter change instead of five.
    setBoxesQuietly(modelFilterBoxes(), true);
    refreshTable();
}

void MainWindow::on_btn_selectStompBoxesNone_clicked() {
    setBoxesQuietly(modelFilterBoxes(), false);
    refreshTable();
}

void MainWindow::on_btn_selectEffectsTypesAll_clicked() {
    setBoxesQuietly(typeFilterBoxes(), true);
    refreshTable();
}

void MainWindow::on_btn_selectEffectsTypesNone_clicked() {
    setBoxesQuietly(typeFilterBoxes(), false);
    refreshTable();
}

void MainWindow::on_checkBox_PX_10_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_PX_20_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_PX_30_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_Q1_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_Q2_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_Dynamic_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_Filter_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_Drive_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_AMP_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_BassAMP_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_Modulation_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_SFX_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_Delay_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_Reverb_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_BassDrive_stateChanged(int) {
    refreshTable();
}
void MainWindow::on_checkBox_Pedal_stateChanged(int) {
    refreshTable();
}
