// Times one Write Effects for a full Q2 image with drum samples against a
// plain copy of the template file. Prints the figures; judges nothing.
//
//   bench_write_effects [TEMPLATE]
//
// TEMPLATE is a Q2 updater build ("TESK Q2.ex_"), by default the one of this
// build tree. Nothing else stands in: Write Effects refuses what is not a
// sound updater build.
#include "builder/updater_writer.h"
#include "builder/write_effects.h"
#include "demodata/demo_data.h"
#include "selection/flash_usage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int rounds = 15;

// Selects records in catalogue order while they fit; returns the blocks used.
int fillSelection(QVector<EffectRecord>& effects, int drumBlocks) {
    FlashUsage usage;
    usage.applyCapacityRule(ModelQ2, true, drumBlocks);
    for (EffectRecord& record : effects)
        if (record.blocks > 0 && usage.effectCost(record, ModelQ2) <= usage.freeBlocks())
            usage.addToUsage(record, ModelQ2);
    return usage.usedBlocks;
}

double medianMs(const std::function<bool()>& run) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!run())
            return -1;
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString error;
    if (!writeDemoData({dir.path(), demoBaseEffectCount, QString()}, &error)) {
        std::fprintf(stderr, "cannot write demo data: %s\n", qPrintable(error));
        return 1;
    }
    DataFolder folder;
    folder.root = dir.path() + QStringLiteral("/files/");
    const QString templatePath = updaterTemplatePath(folder, ModelQ2);
    const QString given =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(TESK_Q2_TEMPLATE);
    if (!QFile::exists(given)) {
        std::fprintf(stderr, "no template %s\n", qPrintable(given));
        return 1;
    }
    if (!QFile::copy(given, templatePath)) {
        std::fprintf(stderr, "cannot place the template\n");
        return 1;
    }

    const DrumSamplesLoad drums = loadDrumSamples(folder);
    QVector<EffectRecord> effects = loadEffectCatalog(folder).effects;
    const int used = fillSelection(effects, drums.totalBlocks);
    const BuildOptions options{ModelQ2, true, folder};

    const double write =
        medianMs([&] { return !writeEffects(effects, drums.samples, options).failure; });
    const QString copyPath = dir.path() + QStringLiteral("/copy.ex_");
    const double copy = medianMs([&] {
        QFile::remove(copyPath);
        return QFile::copy(templatePath, copyPath);
    });
    if (write < 0 || copy < 0) {
        std::fprintf(stderr, "a write failed\n");
        return 1;
    }
    std::printf("Q2 image: %d module blocks + %d drum blocks of %d, template %lld bytes (%s)\n",
                used, drums.totalBlocks, FlashUsage::capacityBlocksQ,
                static_cast<long long>(QFile(templatePath).size()),
                qPrintable(QFileInfo(given).fileName()));
    std::printf(
        "Write Effects %8.2f ms   plain template copy %8.2f ms   ratio %.1f (median of %d)\n",
        write, copy, write / copy, rounds);
    return 0;
}
