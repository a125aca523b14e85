#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QShortcut>
#include <QSignalBlocker>

void MainWindow::showError(const QString& text) {
    QMessageBox::critical(this, tr("Error"), text, QMessageBox::Ok);
}

void MainWindow::showStartReport() {
    const Translate translate = [](const char* source) {
        return QCoreApplication::translate("MainWindow", source);
    };
    for (const ReportMessage& message : reportMessages(space.startReport(), translate)) {
        if (message.warning)
            QMessageBox::warning(this, message.title, message.text, QMessageBox::Ok);
        else
            QMessageBox::critical(this, message.title, message.text, QMessageBox::Ok);
    }
}

void MainWindow::bindWorkspace() {
    connect(&space, &Workspace::selectionChanged, this, &MainWindow::updateGauge);
    connect(&space, &Workspace::selectionChanged, this, &MainWindow::clearStaleUpdaterLine);
    // Lays out and fits the columns now, so the new rows are painted once and
    // not again when the columns have been fitted to them.
    connect(&space, &Workspace::listedChanged, ui->tbl_Effects, &QTableView::doItemsLayout);
    connect(&space, &Workspace::modelChanged, this, &MainWindow::showModel);
    connect(&space, &Workspace::writeDrumSamplesChanged, ui->checkBox_writeDrumSamples,
            &QCheckBox::setChecked);
    connect(&space, &Workspace::filterChanged, this, &MainWindow::showFilter);
    connect(&space, &Workspace::fitModeChanged, this, &MainWindow::showFitMode);
    connect(&space, &Workspace::fitModeEndedForNoRoom, this, &MainWindow::showFitWarning);
}

void MainWindow::showWorkspace() {
    ui->lbl_numberAllEffects->setText(QString::number(space.effects().size()));
    showModel();
    ui->checkBox_writeDrumSamples->setChecked(space.writeDrumSamples());
    showFilter();
    showFitMode();
    updateGauge();
    ui->tbl_Effects->doItemsLayout();
}

void MainWindow::showModel() {
    ui->comboBox_selectStompBox->setCurrentIndex(space.model());
    ui->checkBox_writeDrumSamples->setEnabled(isModelWithDrums());
}

void MainWindow::showFilter() {
    const EffectFilter& filter = space.filter();
    const QVector<QCheckBox*> models = modelFilterBoxes();
    for (int c = 0; c < ColumnCount; ++c) {
        const QSignalBlocker blocker(models[c]);
        models[c]->setChecked(filter.models[c]);
    }
    const QVector<QCheckBox*> types = typeFilterBoxes();
    for (int t = 0; t < TypeBoxCount; ++t) {
        const QSignalBlocker blocker(types[t]);
        types[t]->setChecked(filter.types[t]);
    }
}

// setChecked from inside the box's own click leaves the state the box last
// reported as checked, so its next click would report no change and the mode
// would be lost; setCheckState brings that state up to date as well.
void MainWindow::showFitMode() {
    QCheckBox* box = ui->checkBox_CanFitEffects;
    {
        const QSignalBlocker blocker(box);
        box->setCheckState(space.fitMode() ? Qt::Checked : Qt::Unchecked);
    }
    setFilterControlsEnabled(!space.fitMode());
}

void MainWindow::addFindField() {
    connect(ui->actionFind, &QAction::triggered, this, [this] {
        ui->lineEdit_find->setFocus(Qt::ShortcutFocusReason);
        ui->lineEdit_find->selectAll();
    });
    connect(ui->lineEdit_find, &QLineEdit::textChanged, &space, &Workspace::setSearchText);
    auto* clear = new QShortcut(QKeySequence(Qt::Key_Escape), ui->lineEdit_find);
    clear->setContext(Qt::WidgetShortcut);
    connect(clear, &QShortcut::activated, ui->lineEdit_find, &QLineEdit::clear);
}

void MainWindow::addEditMenu() {
    QUndoStack* stack = history.stack();
    connect(ui->actionUndo, &QAction::triggered, stack, &QUndoStack::undo);
    connect(ui->actionRedo, &QAction::triggered, stack, &QUndoStack::redo);
    connect(stack, &QUndoStack::canUndoChanged, ui->actionUndo, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, ui->actionRedo, &QAction::setEnabled);
}
