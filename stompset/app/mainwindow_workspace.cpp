#include "app/mainwindow.h"

#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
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

// Return presses the focused button, and Tab goes down the left column, then
// to the search field, the table and Write Effects, as they stand.
void MainWindow::arrangeKeyboard() {
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);
    const QList<QWidget*> order = {ui->comboBox_selectStompBox,
                                   ui->checkBox_writeDrumSamples,
                                   ui->checkBox_PX_10,
                                   ui->checkBox_PX_20,
                                   ui->checkBox_PX_30,
                                   ui->checkBox_Q1,
                                   ui->checkBox_Q2,
                                   ui->btn_selectStompBoxesAll,
                                   ui->btn_selectStompBoxesNone,
                                   ui->checkBox_Dynamic,
                                   ui->checkBox_Filter,
                                   ui->checkBox_Drive,
                                   ui->checkBox_AMP,
                                   ui->checkBox_BassDrive,
                                   ui->checkBox_BassAMP,
                                   ui->checkBox_Modulation,
                                   ui->checkBox_SFX,
                                   ui->checkBox_Delay,
                                   ui->checkBox_Reverb,
                                   ui->checkBox_Pedal,
                                   ui->checkBox_CanFitEffects,
                                   ui->btn_selectEffectsTypesAll,
                                   ui->btn_selectEffectsTypesNone,
                                   ui->btn_selectAllEffects,
                                   ui->btn_unselectAllEffects,
                                   ui->pushButton,
                                   ui->lineEdit_find,
                                   ui->tbl_Effects};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// The filter column scrolls when the window is short, so it must never be
// narrower than its contents, in either language.
void MainWindow::fitFilterColumn() {
    QScrollArea* area = ui->scrollArea_filters;
    area->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    // The table takes the width the filters leave.
    ui->gridLayout->setColumnStretch(0, 0);
    ui->gridLayout->setColumnStretch(2, 1);
    area->setMinimumWidth(ui->scrollAreaWidgetContents_filters->minimumSizeHint().width() +
                          area->verticalScrollBar()->sizeHint().width());
}
