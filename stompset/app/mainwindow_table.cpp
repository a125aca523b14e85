#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include <QMessageBox>
#include <QSignalBlocker>

QVector<QCheckBox*> MainWindow::modelFilterBoxes() const {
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
    const EffectFilter filter = currentFilter();
    QVector<int> listed;
    for (int i = 0; i < effectsCount; ++i)
        if (filter.passes(effects[i]))
            listed.append(i);
    listRows(std::move(listed));
}

void MainWindow::emptyTable() {
    listRows({});
}

void MainWindow::listRows(QVector<int> recordIndexes) {
    effectsModel->list(std::move(recordIndexes), languageRussian == 1, modelIndex());
    // Lays out and fits the columns now, so the new rows are painted once and
    // not again when the columns have been fitted to them.
    ui->tbl_Effects->doItemsLayout();
}

// The bass model writes other files, so the marks follow the target model.
void MainWindow::markMissingModules() {
    effectsModel->setTarget(modelIndex());
}

void MainWindow::paintRowSelected(int row) {
    effectsModel->setRowBackground(row, rowColorSelected);
}

void MainWindow::paintRowUnselected(int row) {
    effectsModel->setRowBackground(row, row % 2 == 0 ? rowColor : rowColorAlternate);
}

void MainWindow::setModelFilterBoxes(bool checked) {
    for (QCheckBox* box : modelFilterBoxes())
        box->setChecked(checked);
}

void MainWindow::setTypeFilterBoxes(bool checked) {
    for (QCheckBox* box : typeFilterBoxes())
        box->setChecked(checked);
}

void MainWindow::setFilterControlsEnabled(bool enabled) {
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

void MainWindow::showFittingEffects() {
    if (noEffectFits()) {
        emptyTable();
        showFitWarning();
        leaveCanFitMode();
        return;
    }
    const qint64 free = usage.freeBlocks();
    QVector<int> fitting;
    for (int i = 0; i < effectsCount; ++i)
        if (!effects[i].selected && effectCost(i) <= free)
            fitting.append(i);
    listRows(std::move(fitting));
}

void MainWindow::on_checkBox_CanFitEffects_stateChanged(int) {
    if (!ui->checkBox_CanFitEffects->isChecked()) {
        setFilterControlsEnabled(true);
        refreshTable();
        return;
    }
    if (allEffectsFit()) {
        showInfo(tr("Any of the effects can fit"));
        if (noEffectFits())
            showFitWarning();
        leaveCanFitMode();
    } else if (noEffectFits()) {
        showFitWarning();
        leaveCanFitMode();
    } else {
        setFilterControlsEnabled(false);
        showFittingEffects();
    }
}

// Unchecks "Can fit only" without its slot and shows the normal list. setChecked
// from inside the box's own click leaves the state the box last reported as
// checked, so its next click reports no change and the mode is lost; setCheckState
// brings that state up to date as well.
void MainWindow::leaveCanFitMode() {
    QCheckBox* box = ui->checkBox_CanFitEffects;
    {
        const QSignalBlocker blocker(box);
        box->setCheckState(Qt::Unchecked);
    }
    setFilterControlsEnabled(true);
    refreshTable();
}

// Made through the model as a click on the box is, so it reaches the bookkeeping.
void MainWindow::toggleRow(int row) {
    const QModelIndex select = effectsModel->index(row, ColumnSelect);
    const bool checked = select.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    effectsModel->setData(select, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void MainWindow::on_tbl_Effects_doubleClicked(const QModelIndex& index) {
    toggleRow(index.row());
}

void MainWindow::tbl_Effects_spacePressed() {
    const int row = ui->tbl_Effects->currentIndex().row();
    if (row >= 0)
        toggleRow(row);
}

void MainWindow::tbl_Effects_checkChanged(int row, bool checked) {
    const int index = effectsModel->recordIndexOfRow(row);
    if (index < 0)
        return;
    if (checked) {
        paintRowSelected(row);
        addToUsage(index);
        updateGauge();
        if (ui->checkBox_CanFitEffects->isChecked())
            showFittingEffects();
    } else {
        paintRowUnselected(row);
        removeFromUsage(index);
        updateGauge();
    }
}

void MainWindow::checkListedRows(bool checked) {
    {
        // One repaint below instead of a change notice per row.
        const QSignalBlocker modelBlocker(effectsModel);
        for (int row = 0; row < effectsModel->rowCount(); ++row) {
            if (checked)
                paintRowSelected(row);
            else
                paintRowUnselected(row);
            const int index = effectsModel->recordIndexOfRow(row);
            if (checked)
                addToUsage(index);
            else
                removeFromUsage(index);
        }
    }
    recalcUsage();
    updateGauge();
    ui->tbl_Effects->reset();
    ui->tbl_Effects->viewport()->update();
}

void MainWindow::on_btn_selectAllEffects_clicked() {
    checkListedRows(true);
}

void MainWindow::on_btn_unselectAllEffects_clicked() {
    checkListedRows(false);
}

void MainWindow::setBoxesQuietly(const QVector<QCheckBox*>& boxes, bool checked) {
    for (QCheckBox* box : boxes) {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
}

void MainWindow::on_btn_selectStompBoxesAll_clicked() {
    setBoxesQuietly(modelFilterBoxes(), true);
    refreshTable();
}

void MainWindow::on_btn_selectStompBoxesNone_clicked() {
    setBoxesQuietly(modelFilterBoxes(), false);
    emptyTable();
}

void MainWindow::on_btn_selectEffectsTypesAll_clicked() {
    setBoxesQuietly(typeFilterBoxes(), true);
    refreshTable();
}

void MainWindow::on_btn_selectEffectsTypesNone_clicked() {
    setBoxesQuietly(typeFilterBoxes(), false);
    emptyTable();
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
