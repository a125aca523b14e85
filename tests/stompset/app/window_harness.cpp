#include "window_harness.h"

#include <QDir>
#include <QFile>
#include <QTest>

WindowHarness::WindowHarness(const CatalogWriter& data, const QByteArray& optionsCfg) {
    QDir::setCurrent(data.path());
    if (!optionsCfg.isEmpty()) {
        QFile options(QStringLiteral("options.cfg"));
        if (options.open(QIODevice::WriteOnly))
            options.write(optionsCfg);
    }
    modalAnswerer = std::make_unique<ModalAnswerer>();
    mainWindow = std::make_unique<MainWindow>();
    mainWindow->resize(1200, 800);
    mainWindow->show();
    if (!QTest::qWaitForWindowExposed(mainWindow.get()))
        qWarning("main window not exposed");
}

QList<int> WindowHarness::listedKeys() {
    QList<int> keys;
    for (int row = 0; row < table()->rowCount(); ++row)
        keys << table()->item(row, 1)->text().toInt();
    return keys;
}

int WindowHarness::rowOfKey(int key) {
    return listedKeys().indexOf(key);
}

void WindowHarness::setChecked(int key, bool checked) {
    const int row = rowOfKey(key);
    if (row >= 0)
        table()->item(row, 0)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void WindowHarness::pickModel(ModelIndex model) {
    ui().comboBox_selectStompBox->setCurrentIndex(model);
    emit ui().comboBox_selectStompBox->activated(model);
}

bool WindowHarness::barIsRed() {
    return ui().progressBar_FlashFilling->styleSheet() == mainWindow->progressStyleOverflow;
}

bool WindowHarness::barIsFull() {
    const QProgressBar* bar = ui().progressBar_FlashFilling;
    return bar->value() == bar->maximum() && bar->maximum() > 0;
}
