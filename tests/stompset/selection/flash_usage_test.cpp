/*
 * Checks the block arithmetic of FlashUsage, the capacity rule, the gauge and the effect filter on
 * small hand-built record lists. Most usage tests change the usage step by step with addToUsage
 * and removeFromUsage and compare it with recount from the selected flags. Others set usedBlocks
 * or capacityBlocks directly to probe effectCost, the fit checks and readGauge. The numbers show
 * the shared costs. A drive or amp brings in a common drive module of 6 blocks, a bass variant on
 * ModelPx20 brings in a common bass module of 4, and a module file named by several selected
 * records counts once.
 */
#include "selection/effect_filter.h"
#include "selection/flash_usage.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Each record names a module file of its own; records sharing one count it once.
EffectRecord record(int type, int blocks, int bassBlocks = 0) {
    // The counter is static, so numbering carries on across every test in the process. A bass name
    // shares the number of its main name; for example, the fifth call gives M5.TDL and B5.TDL.
    static int files = 0;
    EffectRecord r;
    r.fileName = QStringLiteral("M%1.TDL").arg(++files);
    r.bassFileName = QStringLiteral("B%1.TDL").arg(files);
    r.type = type;
    r.blocks = blocks;
    r.bassBlocks = bassBlocks;
    return r;
}

// Usage kept incrementally must always equal a recount from the flags.
void expectMatchesRecount(const FlashUsage& usage, const QVector<EffectRecord>& effects,
                          ModelIndex model) {
    // Recounting a copy leaves the usage under test as it was, so later steps go on with the
    // values kept step by step.
    FlashUsage recount = usage;
    recount.recount(effects, model);
    EXPECT_EQ(usage.usedBlocks, recount.usedBlocks);
    EXPECT_EQ(usage.selectedCount, recount.selectedCount);
    EXPECT_EQ(usage.selectedDriveCount, recount.selectedDriveCount);
    EXPECT_EQ(usage.selectedBassCount, recount.selectedBassCount);
}

} // namespace

TEST(FlashUsage, CommonDriveModuleCountsOnceForDriveAndAmp) {
    QVector<EffectRecord> effects = {record(TypeDrive, 3), record(TypeAmp, 2)};
    FlashUsage usage;
    // Nothing is selected yet, so the drive's 3 blocks carry the 6-block common drive module: 3 +
    // 6 = 9.
    EXPECT_EQ(usage.effectCost(effects[0], ModelPx10), 9);
    usage.addToUsage(effects[0], ModelPx10);
    EXPECT_EQ(usage.usedBlocks, 9);
    // The drive has already paid for the common module, so the amp adds only its own 2 blocks.
    EXPECT_EQ(usage.effectCost(effects[1], ModelPx10), 2);
    usage.addToUsage(effects[1], ModelPx10);
    EXPECT_EQ(usage.usedBlocks, 11);
    usage.addToUsage(effects[1], ModelPx10); // already selected: nothing
    EXPECT_EQ(usage.usedBlocks, 11);
    expectMatchesRecount(usage, effects, ModelPx10);
    usage.removeFromUsage(effects[0], ModelPx10);
    // The amp still needs the common module, so only the drive's 3 blocks go: 11 - 3 = 8.
    EXPECT_EQ(usage.usedBlocks, 8);
    usage.removeFromUsage(effects[1], ModelPx10);
    EXPECT_EQ(usage.usedBlocks, 0);
    usage.removeFromUsage(effects[1], ModelPx10); // not selected: nothing
    EXPECT_EQ(usage.usedBlocks, 0);
    EXPECT_EQ(usage.selectedCount, 0);
    EXPECT_EQ(usage.selectedDriveCount, 0);
}

TEST(FlashUsage, BassVariantsFollowTheTarget) {
    QVector<EffectRecord> effects = {record(TypeBassDrive, 3, 5), record(TypeBassAmp, 2, 1),
                                     record(TypeDynamics, 4)};
    FlashUsage usage;
    // On ModelPx20 the bass drive uses its 5-block variant plus the 4-block common bass module,
    // with no common drive module: 5 + 4 = 9.
    EXPECT_EQ(usage.effectCost(effects[0], ModelPx20), 9);
    usage.addToUsage(effects[0], ModelPx20);
    EXPECT_EQ(usage.usedBlocks, 9);
    // The common bass module is already paid for, so the bass amp costs only its 1-block variant.
    EXPECT_EQ(usage.effectCost(effects[1], ModelPx20), 1);
    usage.addToUsage(effects[1], ModelPx20);
    usage.addToUsage(effects[2], ModelPx20);
    EXPECT_EQ(usage.usedBlocks, 14);
    expectMatchesRecount(usage, effects, ModelPx20);

    // On ModelPx10 no variant is used, so the same flags give only the main modules: 3 + 2 + 4 =
    // 9, with no common module.
    usage.recount(effects, ModelPx10);
    EXPECT_EQ(usage.usedBlocks, 9);
    EXPECT_EQ(usage.selectedBassCount, 0);
    usage.recount(effects, ModelPx20);
    EXPECT_EQ(usage.usedBlocks, 14);
    EXPECT_EQ(usage.selectedBassCount, 2);

    usage.removeFromUsage(effects[0], ModelPx20);
    usage.removeFromUsage(effects[1], ModelPx20);
    // With both bass records gone, the common bass module goes too, which leaves the 4 dynamics
    // blocks.
    EXPECT_EQ(usage.usedBlocks, 4);
}

TEST(FlashUsage, MissingDriveModuleStillBringsTheCommonModule) {
    QVector<EffectRecord> effects = {record(TypeDrive, 0)};
    effects[0].selected = true;
    FlashUsage usage;
    usage.recount(effects, ModelQ2);
    // The drive's own module adds 0 blocks, yet its common module is still counted: 0 + 6 = 6.
    EXPECT_EQ(usage.usedBlocks, 6);
    EXPECT_EQ(usage.selectedCount, 1);
}

TEST(FlashUsage, AModuleFileNamedByTwoRecordsCountsOnce) {
    QVector<EffectRecord> effects = {record(TypeDynamics, 3), record(TypeDelay, 3),
                                     record(TypeBassAmp, 2, 3)};
    effects[1].fileName = effects[0].fileName;
    effects[2].bassFileName = effects[0].fileName; // same name, other folder: another file
    FlashUsage usage;
    usage.capacityBlocks = 698;
    usage.addToUsage(effects[0], ModelPx20);
    EXPECT_EQ(usage.effectCost(effects[0], ModelPx20), 3); // its own use is no discount
    // The delay names the file the dynamics already brought in, so it adds nothing.
    EXPECT_EQ(usage.effectCost(effects[1], ModelPx20), 0);
    usage.addToUsage(effects[1], ModelPx20);
    usage.addToUsage(effects[2], ModelPx20);
    // The total counts the shared 3-block file once, plus the bass variant's 3 blocks and the
    // common bass module's 4.
    EXPECT_EQ(usage.usedBlocks, 3 + 3 + 4);
    expectMatchesRecount(usage, effects, ModelPx20);
    usage.removeFromUsage(effects[0], ModelPx20);
    // The delay still names the shared file, so removing the dynamics frees nothing.
    EXPECT_EQ(usage.usedBlocks, 3 + 3 + 4);
    usage.removeFromUsage(effects[1], ModelPx20);
    EXPECT_EQ(usage.usedBlocks, 3 + 4);
    expectMatchesRecount(usage, effects, ModelPx20);
}

TEST(FlashUsage, CapacityRule) {
    FlashUsage usage;
    const struct {
        ModelIndex model;
        bool drums;
        int drumBlocks;
        int capacity;
    } cases[] = {{ModelPx10, true, 100, 698}, {ModelPx20, false, 100, 698},
                 {ModelQ1, true, 100, 676},   {ModelQ2P, false, 100, 776},
                 {ModelQ1P, true, 0, 776},    {ModelQ1P, true, 96, 680},
                 {ModelQ2, true, 900, -124}};
    // PX models give 698 whatever the drums. Q models give 776 less the drum blocks when drums are
    // written, e.g. 776 - 96 = 680, with no floor at zero: 776 - 900 = -124.
    for (const auto& c : cases) {
        usage.applyCapacityRule(c.model, c.drums, c.drumBlocks);
        EXPECT_EQ(usage.capacityBlocks, c.capacity) << c.model << c.drums;
    }
}

TEST(FlashUsage, FitChecksLookAtEveryRecord) {
    FlashUsage usage;
    usage.capacityBlocks = 698;
    // With no records, both checks hold, since no record can contradict either.
    EXPECT_TRUE(usage.allEffectsFit({}, ModelPx10));
    EXPECT_TRUE(usage.noEffectFits({}, ModelPx10));

    QVector<EffectRecord> effects = {record(TypeDynamics, 40), record(TypeDrive, 44)};
    usage.usedBlocks = 648; // 50 free
    // 50 blocks are free: the dynamics costs 40 and the drive 44 + 6 = 50, so both fit.
    EXPECT_TRUE(usage.allEffectsFit(effects, ModelPx10));
    EXPECT_FALSE(usage.noEffectFits(effects, ModelPx10));
    usage.usedBlocks = 655; // 43 free: the drive costs 50 with its common module
    EXPECT_FALSE(usage.allEffectsFit(effects, ModelPx10));
    EXPECT_FALSE(usage.noEffectFits(effects, ModelPx10));
    // 39 blocks are free, and both 40 and 50 exceed that, so nothing fits.
    usage.usedBlocks = 659;
    EXPECT_TRUE(usage.noEffectFits(effects, ModelPx10));
    effects[0].selected = true; // selected records count too
    EXPECT_TRUE(usage.noEffectFits(effects, ModelPx10));
}

TEST(FlashUsage, SumsPastTheIntRangeStayExact) {
    // However a caller came by such counts, no sum wraps into "it fits".
    const int most = std::numeric_limits<int>::max();
    QVector<EffectRecord> effects = {record(TypeDrive, most), record(TypeAmp, most),
                                     record(TypeBassAmp, 1, most)};
    FlashUsage usage;
    usage.applyCapacityRule(ModelPx20, false, 0);
    // Costs are 64-bit, so most + 6 stays exact instead of wrapping to a negative number.
    EXPECT_EQ(usage.effectCost(effects[0], ModelPx20), qint64(most) + 6);
    EXPECT_EQ(usage.effectCost(effects[2], ModelPx20), qint64(most) + 4);
    for (EffectRecord& r : effects)
        usage.addToUsage(r, ModelPx20);
    // This is three modules of most blocks plus the 6-block drive and 4-block bass common modules;
    // the amp shares the drive's common module.
    EXPECT_EQ(usage.usedBlocks, 3 * qint64(most) + 6 + 4);
    expectMatchesRecount(usage, effects, ModelPx20);
    EXPECT_TRUE(usage.noEffectFits(effects, ModelPx20));
    const GaugeReading gauge = readGauge(usage.usedBlocks, usage.capacityBlocks, false);
    EXPECT_TRUE(gauge.overflow);
    // Past capacity, the bar value stops at the capacity while the percent keeps the true ratio,
    // truncated.
    EXPECT_EQ(gauge.value, 698);
    EXPECT_EQ(gauge.percent, (3 * qint64(most) + 10) * 100 / 698);
    usage.removeFromUsage(effects[0], ModelPx20);
    usage.removeFromUsage(effects[2], ModelPx20);
    // The amp alone keeps the common drive module: most + 6.
    EXPECT_EQ(usage.usedBlocks, qint64(most) + 6);
}

TEST(Gauge, PercentBarAndColour) {
    const struct {
        int used;
        int capacity;
        bool nothingFits;
        int maximum;
        int value;
        int percent;
        bool overflow;
    } cases[] = {
        {697, 698, false, 698, 697, 99, false}, {698, 698, false, 698, 698, 100, false},
        {699, 698, false, 698, 698, 101, true}, {1047, 698, false, 698, 698, 150, true},
        {1047, 698, true, 698, 698, 150, true}, {650, 698, true, 698, 698, 100, false},
        {0, 698, false, 698, 0, 0, false},      {0, 0, true, 1, 1, 101, true},
        {3, -124, true, 1, 1, 101, true},       {0, 776, true, 776, 776, 100, false},
    };
    // Percents truncate below capacity (697 of 698 reads 99), but an overflow never reads 100: 699
    // of 698 reads 101. When nothing fits, the bar is full at 100 without overflow. A capacity of
    // zero or less gives a one-step bar at 101 with overflow.
    for (const auto& c : cases) {
        const GaugeReading g = readGauge(c.used, c.capacity, c.nothingFits);
        EXPECT_EQ(g.maximum, c.maximum) << c.used << "/" << c.capacity;
        EXPECT_EQ(g.value, c.value) << c.used << "/" << c.capacity;
        EXPECT_EQ(g.percent, c.percent) << c.used << "/" << c.capacity;
        EXPECT_EQ(g.overflow, c.overflow) << c.used << "/" << c.capacity;
    }
}

TEST(EffectFilter, ModelMarksAndTypeBoxes) {
    EffectRecord r = record(TypeBassDrive2, 1);
    r.availability[ColumnQ1] = QStringLiteral("Q1P");
    EffectFilter filter;
    // The record is listed only in the Q1 column and its type falls in the bass drive box, so it
    // passes only while both are checked.
    EXPECT_TRUE(filter.passes(r));
    filter.types[BoxBassDrive] = false;
    EXPECT_FALSE(filter.passes(r));
    filter.types[BoxBassDrive] = true;
    filter.models[ColumnQ1] = false;
    EXPECT_FALSE(filter.passes(r)); // listed by no checked model

    EffectRecord trailing = record(TypeDynamics, 1);
    trailing.availability[ColumnPx10] = QStringLiteral("PX-10 ");
    // A mark with a trailing space does not count as a listing, so this record fails the default
    // filter.
    EXPECT_FALSE(EffectFilter().passes(trailing));

    for (int type : {0x00, 0x0A, 0x0F, 0x15}) {
        EffectRecord unknown = record(type, 1);
        unknown.availability[ColumnPx10] = QStringLiteral("PX-10");
        // These type codes map to no box, and the default filter drops them.
        EXPECT_EQ(typeBoxOf(type), -1);
        EXPECT_FALSE(EffectFilter().passes(unknown)) << type;
    }
    EXPECT_EQ(typeBoxOf(0x14), BoxBassDrive);
    EXPECT_EQ(typeBoxOf(0x05), BoxBassAmp);
    EXPECT_EQ(typeBoxOf(0x0B), BoxPedal);
}
