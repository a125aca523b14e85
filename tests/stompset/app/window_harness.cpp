/*
 * Opens the real MainWindow in a catalogue's directory, optionally with an options file, and lets
 * tests read the table model's cells, toggle rows through setData, pick a model and inspect the
 * filling bar.
 */
#include "window_harness.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTest>

WindowHarness::WindowHarness(const CatalogWriter& data, const QByteArray& optionsCfg) {
    // Moves to the catalogue's directory before anything is written or the window is built, so
    // options.cfg is written beside the catalogue.
    QDir::setCurrent(data.path());
    if (!optionsCfg.isEmpty()) {
        QFile options(QStringLiteral("options.cfg"));
        if (options.open(QIODevice::WriteOnly))
            options.write(optionsCfg);
    }
    // Made before the window, so boxes shown while the window starts up are also recorded.
    modalAnswerer = std::make_unique<ModalAnswerer>();
    mainWindow = std::make_unique<MainWindow>();
    mainWindow->resize(1200, 800);
    mainWindow->show();
    if (!QTest::qWaitForWindowExposed(mainWindow.get()))
        qWarning("main window not exposed");
}

QVariant WindowHarness::cell(int row, int column, int role) {
    const QAbstractItemModel* model = table()->model();
    return model->data(model->index(row, column), role);
}

QString WindowHarness::header(int column) {
    return table()->model()->headerData(column, Qt::Horizontal).toString();
}

QRgb WindowHarness::background(int row, int column) {
    // Masks off alpha so colours compare as 0xRRGGBB.
    return cell(row, column, Qt::BackgroundRole).value<QColor>().rgb() & 0xFFFFFF;
}

QList<int> WindowHarness::listedKeys() {
    QList<int> keys;
    for (int row = 0; row < rowCount(); ++row)
        keys << cell(row, 1).toInt();
    return keys;
}

int WindowHarness::rowOfKey(int key) {
    // Gives -1 for a key that is not listed.
    return listedKeys().indexOf(key);
}

void WindowHarness::setChecked(int key, bool checked) {
    const int row = rowOfKey(key);
    // A key that is not listed is left alone.
    if (row >= 0)
        table()->model()->setData(table()->model()->index(row, 0),
                                  checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void WindowHarness::pickModel(ModelIndex model) {
    ui().comboBox_selectStompBox->setCurrentIndex(model);
    // setCurrentIndex does not emit activated, which QComboBox sends only on a user's choice, so
    // it is emitted here by hand.
    emit ui().comboBox_selectStompBox->activated(model);
}

bool WindowHarness::barIsRed() {
    return ui().progressBar_FlashFilling->styleSheet() == mainWindow->progressStyleOverflow;
}

bool WindowHarness::barIsFull() {
    const QProgressBar* bar = ui().progressBar_FlashFilling;
    // Requires a positive maximum so an empty bar does not count as full.
    return bar->value() == bar->maximum() && bar->maximum() > 0;
}
