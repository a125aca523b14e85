#include "mainwindow.h"

#include "ui_mainwindow.h"

#include <QMessageBox>
#include <QSignalBlocker>

namespace {

enum Column {
    ColumnSelect,
    ColumnKey,
    ColumnName,
    ColumnType,
    ColumnFirstModel,
    ColumnDescription = ColumnFirstModel + ColumnCount,
    TableColumns
};

QString padded(const QString& text) {
    return QStringLiteral("  ") + text + QStringLiteral("  ");
}

} // namespace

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
    QTableWidget* table = ui->tbl_Effects;
    const QSignalBlocker blocker(table);
    table->setRowCount(0);
    const EffectFilter filter = currentFilter();
    for (int i = 0; i < effectsCount; ++i)
        if (filter.passes(effects[i]))
            addEffectRow(i);
}

void MainWindow::addEffectRow(int index) {
    const EffectRecord& record = effects[index];
    QTableWidget* table = ui->tbl_Effects;
    const int row = table->rowCount();
    table->insertRow(row);

    QString texts[TableColumns];
    texts[ColumnSelect] = QLatin1Char(' ') + QString::number(row + 1) + QLatin1Char(' ');
    texts[ColumnKey] = QString::number(record.key);
    texts[ColumnName] = record.name + QStringLiteral("  ");
    texts[ColumnType] = padded(record.typeName);
    for (int c = 0; c < ColumnCount; ++c)
        texts[ColumnFirstModel + c] = padded(record.availability[c]);
    texts[ColumnDescription] =
        languageRussian == 1 ? record.descriptionRussian : record.descriptionEnglish;

    const QColor background(record.selected  ? rowColorSelected
                            : index % 2 == 0 ? rowColor
                                             : rowColorAlternate);
    for (int column = 0; column < TableColumns; ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        const bool leftAligned = column == ColumnName || column == ColumnDescription;
        item->setTextAlignment(leftAligned ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                           : int(Qt::AlignCenter));
        if (column == ColumnSelect)
            item->setCheckState(record.selected ? Qt::Checked : Qt::Unchecked);
        item->setBackground(background);
        table->setItem(row, column, item);
    }
    markMissingModule(row);
}

// A module that could not be opened counts 0 blocks and stops Write Effects, so
// its row says so before the user relies on the gauge.
void MainWindow::markMissingModule(int row) {
    const int index = recordIndexOfRow(row);
    if (index < 0)
        return;
    const EffectRecord& record = effects[index];
    const bool missing = moduleFileMissing(record, modelIndex());
    const QString tip =
        missing ? tr("Cannot open file: %1").arg(moduleFileName(record, modelIndex())) : QString();
    QTableWidget* table = ui->tbl_Effects;
    // Most rows are unmarked and stay so; touching their items would cost a
    // change notice per cell.
    const QTableWidgetItem* first = table->item(row, ColumnSelect);
    if (!first || first->toolTip() == tip)
        return;
    const QSignalBlocker blocker(table);
    for (int column = 0; column < table->columnCount(); ++column) {
        QTableWidgetItem* item = table->item(row, column);
        if (!item)
            continue;
        item->setData(Qt::ForegroundRole, missing ? QVariant(QColor(Qt::gray)) : QVariant());
        item->setToolTip(tip);
    }
}

// The bass model writes other files, so the marks follow the target model.
void MainWindow::markMissingModules() {
    for (int row = 0; row < ui->tbl_Effects->rowCount(); ++row)
        markMissingModule(row);
}

void MainWindow::paintRowSelected(int row) {
    QTableWidget* table = ui->tbl_Effects;
    for (int column = 0; column < table->columnCount(); ++column)
        if (QTableWidgetItem* item = table->item(row, column))
            item->setBackground(QColor(rowColorSelected));
}

void MainWindow::paintRowUnselected(int row) {
    QTableWidget* table = ui->tbl_Effects;
    const QColor background(row % 2 == 0 ? rowColor : rowColorAlternate);
    for (int column = 0; column < table->columnCount(); ++column)
        if (QTableWidgetItem* item = table->item(row, column))
            item->setBackground(background);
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

// The catalogue index of a row, or -1 when its key names no record.
int MainWindow::recordIndexOfRow(int row) const {
    const QTableWidgetItem* keyItem = ui->tbl_Effects->item(row, ColumnKey);
    if (!keyItem)
        return -1;
    bool ok = false;
    const int key = keyItem->text().toInt(&ok);
    return ok ? recordIndexOfKey.value(key, -1) : -1;
}

void MainWindow::showInfo(const QString& text) {
    QMessageBox::information(this, tr("Info"), text, QMessageBox::Ok);
}

void MainWindow::showFitWarning() {
    QMessageBox::warning(this, tr("Info"), tr("Not one of the effects does not fit"),
                         QMessageBox::Ok);
}

void MainWindow::showFittingEffects() {
    QTableWidget* table = ui->tbl_Effects;
    const QSignalBlocker blocker(table);
    table->setRowCount(0);
    if (noEffectFits()) {
        showFitWarning();
        leaveCanFitMode();
        return;
    }
    const qint64 free = usage.freeBlocks();
    for (int i = 0; i < effectsCount; ++i)
        if (!effects[i].selected && effectCost(i) <= free)
            addEffectRow(i);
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

void MainWindow::toggleRow(int row) {
    QTableWidgetItem* select = ui->tbl_Effects->item(row, ColumnSelect);
    if (select)
        select->setCheckState(select->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void MainWindow::on_tbl_Effects_itemDoubleClicked(QTableWidgetItem* item) {
    toggleRow(item->row());
}

void MainWindow::tbl_Effects_spacePressed() {
    const int row = ui->tbl_Effects->currentRow();
    if (row >= 0)
        toggleRow(row);
}

void MainWindow::on_tbl_Effects_itemChanged(QTableWidgetItem* item) {
    QTableWidget* table = ui->tbl_Effects;
    bool rebuildFitting = false;
    {
        const QSignalBlocker tableBlocker(table);
        const QSignalBlocker modelBlocker(table->model());
        const int row = item->row();
        const int index = recordIndexOfRow(row);
        const QTableWidgetItem* select = table->item(row, ColumnSelect);
        if (index < 0 || !select)
            return;
        if (select->checkState() == Qt::Checked) {
            paintRowSelected(row);
            addToUsage(index);
            updateGauge();
            rebuildFitting = ui->checkBox_CanFitEffects->isChecked();
        } else {
            paintRowUnselected(row);
            removeFromUsage(index);
            updateGauge();
        }
    }
    table->viewport()->update();
    // Rows are removed and added only while the model reports it, or the view
    // would keep rows that no longer exist.
    if (rebuildFitting)
        showFittingEffects();
}

void MainWindow::checkListedRows(bool checked) {
    QTableWidget* table = ui->tbl_Effects;
    const QSignalBlocker modelBlocker(table->model());
    const QSignalBlocker tableBlocker(table);
    for (int row = 0; row < table->rowCount(); ++row) {
        const int index = recordIndexOfRow(row);
        if (QTableWidgetItem* select = table->item(row, ColumnSelect))
            select->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        if (checked)
            paintRowSelected(row);
        else
            paintRowUnselected(row);
        if (index < 0)
            continue;
        if (checked)
            addToUsage(index);
        else
            removeFromUsage(index);
    }
    recalcUsage();
    updateGauge();
    table->reset();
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
    ui->tbl_Effects->setRowCount(0);
}

void MainWindow::on_btn_selectEffectsTypesAll_clicked() {
    setBoxesQuietly(typeFilterBoxes(), true);
    refreshTable();
}

void MainWindow::on_btn_selectEffectsTypesNone_clicked() {
    setBoxesQuietly(typeFilterBoxes(), false);
    ui->tbl_Effects->setRowCount(0);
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
