#pragma once

#include "app/effects_table_model.h"
#include "app/workspace_history.h"
#include "builder/updater_launcher.h"
#include "listfile/list_file_reader.h"
#include "selection/effect_filter.h"
#include "workspace/workspace.h"

#include <QColor>
#include <QMainWindow>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QSettings;
class QTranslator;

namespace Ui {
class MainWindow;
}

// Stompset's main window: a view of its Workspace. Widgets show the
// Workspace's state through its signals, and the user's actions become its
// operations. The window's parts are spread over small files by concern
// (start, table, gauge, lists, settings, languages, writing).
class MainWindow : public QMainWindow {
    Q_OBJECT

    // First, so that it is made before and destroyed after what reads it.
    Workspace space;
    // What the status bar's "Updater written" line was written from.
    std::optional<Workspace::State> writtenState;

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Workspace& workspace() { return space; }

    std::unique_ptr<Ui::MainWindow> ui;
    QString programName;
    QString programVersion;
    QString progressStyleNormal;
    QString progressStyleOverflow;
    QRgb rowColor;
    QRgb rowColorAlternate;
    QRgb rowColorSelected;
    QTranslator* appTranslator;
    QTranslator* qtTranslator;
    int languageRussian;
    // The rows of tbl_Effects: the records the Workspace lists.
    EffectsTableModel* effectsModel;
    // Undo and Redo of the Workspace's operations (Edit menu).
    WorkspaceHistory history;
    // Starts the written updater; tests put a recorder in its place.
    std::function<bool(const QString&)> startUpdater = startDetachedUpdater;

    ModelIndex modelIndex() const { return space.model(); }
    bool isModelWithDrums() const;

    // Effects table and filters.
    void refreshTable();
    void setFilterControlsEnabled(bool enabled);
    EffectFilter currentFilter() const;

    // Capacity gauge.
    void updateGauge();

    // Settings, effect lists and languages.
    void applyColumnOptions();
    void resetEffectsList();
    QString askEffectsListFileName(int mode);
    // Leaves the state as it was when the file is refused.
    ListFile::Check loadEffectsList(const QString& fileName);
    bool saveEffectsList(const QString& fileName);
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
    void bindWorkspace();
    void addEditMenu();
    void addFindField();
    void arrangeKeyboard();
    void fitFilterColumn();
    void rememberListFolder(const QString& fileName);
    void clearStaleUpdaterLine();
    void showStartReport();
    void showWorkspace();
    void showFilter();
    void showFitMode();
    void showModel();
    QVector<QCheckBox*> modelFilterBoxes() const;
    QVector<QCheckBox*> typeFilterBoxes() const;
    void setBoxesQuietly(const QVector<QCheckBox*>& boxes, bool checked);
    void toggleRow(int row);
    void showError(const QString& text);
    void showInfo(const QString& text);
    void showFitWarning();
    void chooseStartLanguage(const QSettings& settings);
    void useLanguage(bool russian);
};
