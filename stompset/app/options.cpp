/*
 * Dialog that loads the start-up model, the start-up list choice and the column visibility from
 * the settings file, and writes them back when accepted. The constructor reads the options group
 * into the two combo boxes and the columns group into the column boxes. on_buttonBox_accepted
 * writes the same keys, syncs the file and emits optionsChanged.
 */
#include "app/options.h"

#include "app/app_settings.h"
#include "app/dialog_flags.h"
#include "ui_options.h"

#include <QSettings>
#include <array>

namespace {

// In the order of the availability columns.
std::array<QCheckBox*, ColumnCount> columnBoxes(const Ui::Options& ui) {
    return {ui.checkBox_PX_10, ui.checkBox_PX_20, ui.checkBox_PX_30, ui.checkBox_Q1P,
            ui.checkBox_Q2P};
}

} // namespace

Options::Options(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::Options>()) {
    ui->setupUi(this);
    setFixedDialogFlags(this);

    QSettings settings(AppSettings::fileName, QSettings::IniFormat);
    settings.beginGroup(AppSettings::groupOptions);
    // readIndex turns the stored value into a combo index, given the key and the three index
    // arguments passed here.
    ui->comboBox_selectStompBox->setCurrentIndex(
        AppSettings::readIndex(settings, AppSettings::keyStompBoxIndex, 0,
                               AppSettings::lastSelectedModel, AppSettings::lastSelectedModel));
    ui->comboBox_programStart->setCurrentIndex(
        AppSettings::readIndex(settings, AppSettings::keyStartEffectsListIndex, 0, 1, 1));
    settings.endGroup();

    settings.beginGroup(AppSettings::groupColumns);
    // The boxes come in columnKeys order, so box c matches key c.
    const auto boxes = columnBoxes(*ui);
    for (int c = 0; c < ColumnCount; ++c)
        boxes[c]->setChecked(settings.value(AppSettings::columnKeys[c], true).toBool());
    settings.endGroup();
}

Options::~Options() = default;

void Options::on_buttonBox_accepted() {
    QSettings settings(AppSettings::fileName, QSettings::IniFormat);
    settings.beginGroup(AppSettings::groupOptions);
    settings.setValue(AppSettings::keyStompBoxIndex, ui->comboBox_selectStompBox->currentIndex());
    settings.setValue(AppSettings::keyStartEffectsListIndex,
                      ui->comboBox_programStart->currentIndex());
    settings.endGroup();

    settings.beginGroup(AppSettings::groupColumns);
    const auto boxes = columnBoxes(*ui);
    for (int c = 0; c < ColumnCount; ++c)
        settings.setValue(AppSettings::columnKeys[c], boxes[c]->isChecked());
    settings.endGroup();
    // The file is synced before optionsChanged, so applyColumnOptions, which opens its own
    // QSettings, reads the new values.
    settings.sync();
    emit optionsChanged();
}
