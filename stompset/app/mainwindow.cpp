#include "app/mainwindow.h"

#include "app/description_fitter.h"

#include "app/app_settings.h"
#include "app/key_press_eater.h"
#include "app/program_identity.h"
#include "app/text_size_cache_delegate.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QHeaderView>
#include <QSettings>

namespace {

// Rows measured when the columns fit their contents.
constexpr int columnSizingSample = 200;

// The state at the last exit, restored at the next start.
const QString lastEditedEffectsList = QStringLiteral("lastEditedEffects.lst");

} // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()),
      programName(ProgramIdentity::name), programVersion(ProgramIdentity::version),
      progressStyleNormal(QStringLiteral(
          "QProgressBar::chunk { background-color: #3399CC; }QProgressBar {border: 1px solid "
          "grey;border-radius: 1px;}")),
      progressStyleOverflow(QStringLiteral(
          "QProgressBar::chunk { background-color: #FF3333; }QProgressBar {border: 1px solid "
          "grey;border-radius: 1px;}")),
      rowColor(0xFFFFFF), rowColorAlternate(0xF5F5F5), rowColorSelected(0xDDFFDD),
      appTranslator(nullptr), qtTranslator(nullptr), languageRussian(0), effectsModel(nullptr),
      history(space) {
    ui->setupUi(this);
    setWindowTitle(programName + QStringLiteral(" - ") + programVersion);

    QSettings settings(AppSettings::fileName, QSettings::IniFormat);
    settings.beginGroup(AppSettings::groupOptions);

    chooseStartLanguage(settings);

    effectsModel =
        new EffectsTableModel(space, {rowColor, rowColorAlternate, rowColorSelected}, this);
    effectsModel->setRussianDescriptions(languageRussian == 1);
    QTableView* table = ui->tbl_Effects;
    table->setModel(effectsModel);
    table->setItemDelegate(new TextSizeCacheDelegate(table));
    connect(effectsModel, &EffectsTableModel::checkChanged, this,
            &MainWindow::tbl_Effects_checkChanged);
    table->setColumnHidden(ColumnKey, true);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    new DescriptionFitter(table, ColumnDescription);
    // Columns fit a sample of the rows and every row keeps the default height:
    // measuring each row made a large catalogue take seconds to show and filter.
    header->setResizeContentsPrecision(columnSizingSample);
    QHeaderView* rows = table->verticalHeader();
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    header->setStyleSheet(QStringLiteral("::section {spacing: 0px;border: 0px;margin: "
                                         "0px;text-align: center;font-size: 12pt;}"));
    table->setStyleSheet(QStringLiteral(
        "QTableView {selection-background-color: #DCDCDC; selection-color: "
        "#000000;alternate-background-color: #F5F5F5 ;background-color: #FFFFFF;color: "
        "#000000;font-size: 10pt;;}"));
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One line per effect: a wrapped description made a row many lines tall.
    table->setWordWrap(false);
    // A header click sorts by its column; until then rows keep the key order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    table->setSortingEnabled(true);

    applyColumnOptions();

    auto* eater = new KeyPressEater(this);
    table->installEventFilter(eater);
    connect(eater, &KeyPressEater::spacePressed, this, &MainWindow::tbl_Effects_spacePressed);

    space.load(DataFolder());
    if (AppSettings::readIndex(settings, AppSettings::keyStartEffectsListIndex, 0, 1, 1) == 1)
        space.restoreLastEdited(lastEditedEffectsList);
    space.setModel(AppSettings::startModelIndex(settings));
    space.setWriteDrumSamples(settings.value(AppSettings::keyWriteDrumSamples, true).toBool());
    showStartReport();

    showWorkspace();
    bindWorkspace();
    addEditMenu();
    addFindField();
    arrangeKeyboard();
    fitFilterColumn();
}

MainWindow::~MainWindow() {
    // A list written from an empty catalogue would unselect every effect of the last one.
    if (space.catalogLoaded())
        saveEffectsList(lastEditedEffectsList);
    // The Workspace goes before the widgets, and the table asks for rows while it closes.
    effectsModel->clear();
}

void MainWindow::on_actionExit_triggered() {
    QApplication::quit();
}
