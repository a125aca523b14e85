#pragma once

#include "app/effects_table_model.h"
#include "builder/updater_launcher.h"
#include "catalog/catalog_loader.h"
#include "catalog/drum_samples.h"
#include "catalog/effect_record.h"
#include "listfile/list_file_reader.h"
#include "selection/effect_filter.h"
#include "selection/flash_usage.h"

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class QCheckBox;
class QSettings;
class QTranslator;

namespace Ui {
class MainWindow;
}

// Stompset's main window and the owner of all of its state: the catalogue, the
// drum samples and the selection counters. Its
// operations are spread over small files by concern (catalogue, table, gauge,
// settings); the widget-free rules live in the catalog and selection libraries.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    std::unique_ptr<Ui::MainWindow> ui;
    QString programName;
    QString programVersion;
    // Capacity constants and the counters of the selection: capacityBlocksPx,
    // capacityBlocksQ, commonDriveBlocks, commonBassBlocks, usedBlocks,
    // selectedCount, selectedDriveCount, selectedBassCount, capacityBlocks.
    FlashUsage usage;
    int effectsListVersion;
    QString progressStyleNormal;
    QString progressStyleOverflow;
    QRgb rowColor;
    QRgb rowColorAlternate;
    QRgb rowColorSelected;
    QTranslator* appTranslator;
    QTranslator* qtTranslator;
    int effectsCount;
    int drumSamplesBlocks;
    QVector<EffectRecord> effects;
    QVector<DrumSample> drumSamples;
    int languageRussian;
    // The rows of tbl_Effects: the listed records.
    EffectsTableModel* effectsModel;
    // False when the catalogue gave no record: the last edited list is then kept as it is.
    bool catalogLoaded = false;
    // Starts the written updater; tests put a recorder in its place.
    std::function<bool(const QString&)> startUpdater = startDetachedUpdater;

    // Catalogue and drum samples.
    void loadEffectCatalog();
    void loadDrumSamples();
    bool usesBassVariant(int index) const;
    ModelIndex modelIndex() const;

    // Effects table and filters.
    void refreshTable();
    void showFittingEffects();
    void paintRowSelected(int row);
    void paintRowUnselected(int row);
    void setModelFilterBoxes(bool checked);
    void setTypeFilterBoxes(bool checked);
    void setFilterControlsEnabled(bool enabled);
    EffectFilter currentFilter() const;

    // Capacity gauge.
    bool isModelWithDrums() const;
    bool isPxFamilyModel() const;
    qint64 effectCost(int index) const;
    void addToUsage(int index);
    void removeFromUsage(int index);
    void recalcUsage();
    bool allEffectsFit() const;
    bool noEffectFits() const;
    void applyCapacityRule();
    void updateGauge();

    // Settings, effect lists and languages.
    void applyColumnOptions();
    void resetEffectsList();
    QString askEffectsListFileName(int mode);
    // Leaves the state as it was when the file is refused.
    ListFile::Check loadEffectsList(const QString& fileName);
    // Start-up: the last edited list, or an empty one when it is missing or refused.
    void restoreLastEditedList(const QString& fileName);
    void applyEffectsList(QSettings& list);
    QString listProblemText(ListFile::Check check, const QString& fileName) const;
    void saveEffectsList(const QString& fileName);
    void switchLanguage(const QString& locale);

private slots:
    void on_checkBox_PX_10_stateChanged(int);
    void on_checkBox_PX_20_stateChanged(int);
    void on_checkBox_PX_30_stateChanged(int);
    void on_checkBox_Q1_stateChanged(int);
    void on_checkBox_Q2_stateChanged(int);
    void on_checkBox_Dynamic_stateChanged(int);
    void on_checkBox_Filter_stateChanged(int);
    void on_checkBox_Drive_stateChanged(int);
    void on_checkBox_AMP_stateChanged(int);
    void on_checkBox_BassAMP_stateChanged(int);
    void on_checkBox_Modulation_stateChanged(int);
    void on_checkBox_SFX_stateChanged(int);
    void on_checkBox_Delay_stateChanged(int);
    void on_checkBox_Reverb_stateChanged(int);
    void on_checkBox_BassDrive_stateChanged(int);
    void on_checkBox_Pedal_stateChanged(int);
    void on_btn_selectStompBoxesAll_clicked();
    void on_btn_selectStompBoxesNone_clicked();
    void on_btn_selectEffectsTypesAll_clicked();
    void on_btn_selectEffectsTypesNone_clicked();
    void on_tbl_Effects_doubleClicked(const QModelIndex& index);
    void tbl_Effects_checkChanged(int row, bool checked);
    void on_btn_selectAllEffects_clicked();
    void on_btn_unselectAllEffects_clicked();
    void tbl_Effects_spacePressed();
    void slot_options_changed();
    void on_checkBox_CanFitEffects_stateChanged(int);
    void on_actionOpen_triggered();
    void on_actionSave_triggered();
    void on_actionNew_triggered();
    void on_actionOptions_triggered();
    void on_comboBox_selectStompBox_activated(int);
    void on_actionDonate_triggered();
    void on_actionAbout_triggered();
    void on_actionExit_triggered();
    void on_actionRussian_triggered();
    void on_actionEnglish_triggered();
    void on_checkBox_writeDrumSamples_stateChanged(int);
    void on_pushButton_clicked();

private:
    QVector<QCheckBox*> modelFilterBoxes() const;
    QVector<QCheckBox*> typeFilterBoxes() const;
    void setBoxesQuietly(const QVector<QCheckBox*>& boxes, bool checked);
    void toggleRow(int row);
    void checkListedRows(bool checked);
    void emptyTable();
    void listRows(QVector<int> recordIndexes);
    void showError(const QString& text);
    void showInfo(const QString& text);
    void showFitWarning();
    void leaveCanFitMode();
    void markMissingModules();
    void reportSkippedLines(const QVector<SkippedLine>& skipped);
    void chooseStartLanguage(const QSettings& settings);
    void useLanguage(bool russian);
};
