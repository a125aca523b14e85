// Times Stompset's start-up and one filter refresh on generated catalogues of
// 225 and 10,000 effects. Prints the figures; judges nothing.
#include "demo_data.h"
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void measure(int effects) {
    QTemporaryDir dir;
    QString error;
    if (!writeDemoData({dir.path(), effects, QString()}, &error)) {
        std::fprintf(stderr, "cannot write demo data: %s\n", qPrintable(error));
        return;
    }
    QDir::setCurrent(dir.path());

    QElapsedTimer clock;
    clock.start();
    MainWindow window;
    window.resize(1600, 1000);
    window.show();
    QApplication::processEvents();
    const qint64 startUp = clock.elapsed();

    clock.restart();
    window.ui->checkBox_Dynamic->setChecked(false);
    QApplication::processEvents();
    const qint64 refresh = clock.elapsed();
    std::printf("%6d effects: start-up %6lld ms, filter refresh %6lld ms (%d rows)\n", effects,
                static_cast<long long>(startUp), static_cast<long long>(refresh),
                window.ui->tbl_Effects->rowCount());
    QDir::setCurrent(QDir::tempPath());
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    for (int effects : {225, 10000})
        measure(effects);
    return 0;
}
