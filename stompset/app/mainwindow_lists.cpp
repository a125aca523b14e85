#include "app/mainwindow.h"

#include "app/app_settings.h"
#include "app/atomic_settings.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>

namespace {

const QString groupMain = QStringLiteral("main");
const QString groupOptions = QStringLiteral("options");
const QString groupFilters = QStringLiteral("filters");
const QString groupEffects = QStringLiteral("effects");

// Filter keys in the order of the model boxes, then of TypeBox.
const QString modelFilterKeys[ColumnCount] = {"PX_10", "PX_20", "PX_30", "Q1", "Q2"};
const QString typeFilterKeys[TypeBoxCount] = {
    "Type_Dynamic",    "Type_Filter", "Type_Drive", "Type_Amp",    "Type_BassDrive", "Type_BassAmp",
    "Type_Modulation", "Type_SFX",    "Type_Delay", "Type_Reverb", "Type_Pedal"};

} // namespace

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

void MainWindow::saveEffectsList(const QString& fileName) {
    if (fileName.isEmpty())
        return;
    writeSettingsAtomically(fileName, [this](QSettings& list) {
        list.beginGroup(groupMain);
        list.setValue(QStringLiteral("version"), effectsListVersion);
        list.endGroup();

        list.beginGroup(groupOptions);
        list.setValue(AppSettings::keyStompBoxIndex, modelIndex());
        list.setValue(AppSettings::keyWriteDrumSamples, ui->checkBox_writeDrumSamples->isChecked());
        list.endGroup();

        list.beginGroup(groupFilters);
        const QVector<QCheckBox*> models = modelFilterBoxes();
        for (int c = 0; c < ColumnCount; ++c)
            list.setValue(modelFilterKeys[c], models[c]->isChecked());
        const QVector<QCheckBox*> types = typeFilterBoxes();
        for (int t = 0; t < TypeBoxCount; ++t)
            list.setValue(typeFilterKeys[t], types[t]->isChecked());
        list.endGroup();

        list.beginGroup(groupEffects);
        for (const EffectRecord& record : effects)
            list.setValue(QString::number(record.key), record.selected);
        list.endGroup();
    });
}

ListFile::Check MainWindow::loadEffectsList(const QString& fileName) {
    if (fileName.isEmpty())
        return ListFile::Check::Plain;
    return ListFile::read(fileName, [this](QSettings& list) { applyEffectsList(list); });
}

void MainWindow::applyEffectsList(QSettings& list) {
    list.beginGroup(groupOptions);
    const int model =
        AppSettings::readIndex(list, AppSettings::keyStompBoxIndex, 0, ModelCount - 1, ModelPx10);
    ui->comboBox_selectStompBox->setCurrentIndex(model);
    ui->checkBox_writeDrumSamples->setChecked(
        list.value(AppSettings::keyWriteDrumSamples, true).toBool());
    ui->checkBox_writeDrumSamples->setEnabled(isQFamily(model));
    list.endGroup();

    list.beginGroup(groupFilters);
    const QVector<QCheckBox*> models = modelFilterBoxes();
    for (int c = 0; c < ColumnCount; ++c)
        models[c]->setChecked(list.value(modelFilterKeys[c], false).toBool());
    const QVector<QCheckBox*> types = typeFilterBoxes();
    for (int t = 0; t < TypeBoxCount; ++t)
        types[t]->setChecked(list.value(typeFilterKeys[t], false).toBool());
    list.endGroup();

    list.beginGroup(groupEffects);
    for (EffectRecord& record : effects)
        record.selected = list.value(QString::number(record.key), false).toBool();
    list.endGroup();
}

QString MainWindow::listProblemText(ListFile::Check check, const QString& fileName) const {
    return tr(ListFile::problemText(check)).arg(QDir::toNativeSeparators(fileName));
}

void MainWindow::restoreLastEditedList(const QString& fileName) {
    if (!QFileInfo::exists(fileName) && !QFileInfo(fileName).isSymLink()) {
        resetEffectsList();
        return;
    }
    const ListFile::Check check = loadEffectsList(fileName);
    if (check == ListFile::Check::Plain)
        return;
    // Set aside, so that this start reports it once and the next exit does not overwrite it.
    const QString keptAs = ListFile::setAside(fileName);
    QString text = listProblemText(check, fileName);
    if (!keptAs.isEmpty())
        text += QLatin1Char('\n') + tr("It was kept as %1; Stompset starts with an empty list.")
                                        .arg(QDir::toNativeSeparators(keptAs));
    showError(text);
    resetEffectsList();
}

QString MainWindow::askEffectsListFileName(int mode) {
    if (mode != 0 && mode != 1)
        return QString();
    QSettings settings(AppSettings::fileName, QSettings::IniFormat);
    settings.beginGroup(AppSettings::groupMain);
    QString folder = settings.value(AppSettings::keyLastEffectsListPatch, ".").toString();
    if (!QDir(folder).exists())
        folder = QStringLiteral(".");

    const QString filter = tr("effects list (*.lst)");
    QString chosen;
    if (mode == 0) {
        chosen = QFileDialog::getOpenFileName(this, tr("Open"), folder, filter);
    } else {
        // A name typed without extension gets ".lst", or the Open dialog's filter
        // would hide the saved list; the dialog then also asks before replacing it.
        QFileDialog dialog(this, tr("Save"), folder, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("lst"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().first();
    }
    if (chosen.isEmpty())
        return QString();
    const QString chosenFolder = QFileInfo(chosen).absolutePath();
    if (chosenFolder != folder)
        settings.setValue(AppSettings::keyLastEffectsListPatch, chosenFolder);
    settings.endGroup();
    return chosen;
}

void MainWindow::on_actionNew_triggered() {
    resetEffectsList();
    ui->checkBox_writeDrumSamples->setEnabled(isModelWithDrums());
    recalcUsage();
    updateGauge();
    refreshTable();
}

void MainWindow::on_actionOpen_triggered() {
    const QString fileName = askEffectsListFileName(0);
    const ListFile::Check check = loadEffectsList(fileName);
    if (check != ListFile::Check::Plain)
        showError(listProblemText(check, fileName));
    recalcUsage();
    updateGauge();
    // The filtered list is shown, so the window is back in normal mode.
    leaveCanFitMode();
}

void MainWindow::on_actionSave_triggered() {
    saveEffectsList(askEffectsListFileName(1));
}
