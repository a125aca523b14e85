// Times Stompset's start-up and one filter refresh on generated catalogues of
// 225 and 10,000 effects against an empty main window holding an empty table.
// Each figure is the first window of a fresh process (this program started
// again with one figure to take), as a user meets it. Prints; judges nothing.
#include "app/mainwindow.h"
#include "demodata/demo_data.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int runsPerFigure = 3;

double elapsedMs(const QElapsedTimer& clock) {
    return clock.nsecsElapsed() / 1e6;
}

void showAndSettle(QWidget& window) {
    window.resize(1600, 1000);
    window.show();
    QApplication::processEvents();
}

// Child: the empty window. Prints "startUpMs 0".
int measureBaseline() {
    QElapsedTimer clock;
    clock.start();
    QMainWindow window;
    window.setCentralWidget(new QTableWidget(0, 10, &window));
    showAndSettle(window);
    std::printf("%.3f 0 0\n", elapsedMs(clock));
    return 0;
}

// Child: Stompset on a demo catalogue. Prints "startUpMs refreshMs searchMs":
// a filter click, then one keystroke in the search field.
int measureStompset(int effects) {
    QTemporaryDir dir;
    QString error;
    if (!writeDemoData({dir.path(), effects, QString()}, &error)) {
        std::fprintf(stderr, "cannot write demo data: %s\n", qPrintable(error));
        return 1;
    }
    QDir::setCurrent(dir.path());
    QElapsedTimer clock;
    clock.start();
    double startUp = 0;
    double refresh = 0;
    double search = 0;
    {
        MainWindow window;
        showAndSettle(window);
        startUp = elapsedMs(clock);
        clock.restart();
        window.ui->checkBox_Dynamic->setChecked(false);
        QApplication::processEvents();
        refresh = elapsedMs(clock);
        clock.restart();
        window.ui->lineEdit_find->insert(QStringLiteral("c"));
        QApplication::processEvents();
        search = elapsedMs(clock);
    }
    QDir::setCurrent(QDir::tempPath());
    std::printf("%.3f %.3f %.3f\n", startUp, refresh, search);
    return 0;
}

struct Figure {
    double startUp = 0;
    double refresh = 0;
    double search = 0;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Parent: runs each figure in fresh processes and takes the median.
bool takeFigure(const QStringList& arguments, Figure& figure) {
    std::vector<double> startUps, refreshes, searches;
    for (int run = 0; run < runsPerFigure; ++run) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(120000) || child.exitCode() != 0)
            return false;
        const QStringList parts = QString::fromLatin1(child.readAllStandardOutput())
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() != 3)
            return false;
        startUps.push_back(parts[0].toDouble());
        refreshes.push_back(parts[1].toDouble());
        searches.push_back(parts[2].toDouble());
    }
    figure = {median(startUps), median(refreshes), median(searches)};
    return true;
}

int runAll() {
    Figure baseline, small, large;
    if (!takeFigure({QStringLiteral("--baseline")}, baseline) ||
        !takeFigure({QStringLiteral("--effects"), QStringLiteral("225")}, small) ||
        !takeFigure({QStringLiteral("--effects"), QStringLiteral("10000")}, large)) {
        std::fprintf(stderr, "a measuring process failed\n");
        return 1;
    }
    std::printf("empty window with an empty table: start-up %8.1f ms\n", baseline.startUp);
    const Figure* figures[] = {&small, &large};
    const int counts[] = {225, 10000};
    for (int i = 0; i < 2; ++i)
        std::printf("%6d effects: start-up %8.1f ms (%5.2f x baseline), filter refresh %7.1f ms, "
                    "search keystroke %7.1f ms\n",
                    counts[i], figures[i]->startUp, figures[i]->startUp / baseline.startUp,
                    figures[i]->refresh, figures[i]->search);
    std::printf("filter refresh, 10000 against 225 effects: %.2f x\n",
                large.refresh / small.refresh);
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--baseline"))
        return measureBaseline();
    if (arguments.value(0) == QLatin1String("--effects"))
        return measureStompset(arguments.value(1).toInt());
    return runAll();
}
