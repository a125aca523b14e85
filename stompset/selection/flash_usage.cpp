/*
 * Keeps running block totals for the selected records against the flash capacity. Shared blocks
 * are reference counted: moduleUsers counts selected records per module file identity, and
 * selectedDriveCount and selectedBassCount count users of the common drive and bass modules, so
 * shared blocks are added with the first user and removed with the last. effectCost predicts what
 * one more selection would add, recount rebuilds everything from the selected flags, and readGauge
 * turns the totals into what the capacity bar shows.
 */
#include "selection/flash_usage.h"

#include <climits>

namespace {

qint64 moduleBlocks(const EffectRecord& record, ModelIndex model) {
    return usesBassVariant(record, model) ? record.bassBlocks : record.blocks;
}

} // namespace

qint64 FlashUsage::effectCost(const EffectRecord& record, ModelIndex model) const {
    // Free only when other selected records bring the file in already.
    const int otherUsers =
        moduleUsers.value(moduleFileIdentity(record, model)) - (record.selected ? 1 : 0);
    const qint64 blocks = otherUsers > 0 ? 0 : moduleBlocks(record, model);
    if (needsCommonDrive(record.type) && selectedDriveCount == 0)
        return blocks + commonDriveBlocks;
    if (usesBassVariant(record, model))
        return blocks + (selectedBassCount == 0 ? commonBassBlocks : 0);
    return blocks;
}

void FlashUsage::count(const EffectRecord& record, ModelIndex model) {
    // Post-increment: the file's blocks are added only when its count moves from 0 to 1.
    if (moduleUsers[moduleFileIdentity(record, model)]++ == 0)
        usedBlocks += moduleBlocks(record, model);
    ++selectedCount;
    if (needsCommonDrive(record.type)) {
        if (selectedDriveCount == 0)
            usedBlocks += commonDriveBlocks;
        ++selectedDriveCount;
    }
    if (usesBassVariant(record, model)) {
        if (selectedBassCount == 0)
            usedBlocks += commonBassBlocks;
        ++selectedBassCount;
    }
}

void FlashUsage::addToUsage(EffectRecord& record, ModelIndex model) {
    if (record.selected)
        return;
    record.selected = true;
    count(record, model);
}

void FlashUsage::removeFromUsage(EffectRecord& record, ModelIndex model) {
    if (!record.selected)
        return;
    record.selected = false;
    const QString file = moduleFileIdentity(record, model);
    if (--moduleUsers[file] == 0) {
        // The entry is dropped at zero so that the hash holds only files in use, and value() in
        // effectCost then reads 0 for it.
        moduleUsers.remove(file);
        usedBlocks -= moduleBlocks(record, model);
    }
    --selectedCount;
    // Short-circuit: the drive counter is decremented only for records that need the common drive.
    if (needsCommonDrive(record.type) && --selectedDriveCount == 0)
        usedBlocks -= commonDriveBlocks;
    if (usesBassVariant(record, model) && --selectedBassCount == 0)
        usedBlocks -= commonBassBlocks;
}

void FlashUsage::clearCounters() {
    usedBlocks = 0;
    selectedCount = 0;
    selectedDriveCount = 0;
    selectedBassCount = 0;
    moduleUsers.clear();
}

void FlashUsage::recount(const QVector<EffectRecord>& effects, ModelIndex model) {
    // File identities and bass variants depend on the model, so a change of target needs this full
    // rebuild rather than incremental updates.
    clearCounters();
    for (const EffectRecord& record : effects)
        if (record.selected)
            count(record, model);
}

void FlashUsage::applyCapacityRule(ModelIndex model, bool writeDrumSamples, int drumSamplesBlocks) {
    // For the Q family the drum samples reduce the room: 776 minus drumSamplesBlocks, which can
    // reach zero or go below.
    if (isQFamily(model))
        capacityBlocks = capacityBlocksQ - (writeDrumSamples ? drumSamplesBlocks : 0);
    else
        capacityBlocks = capacityBlocksPx;
}

// freeBlocks is taken once; an empty list gives true.
bool FlashUsage::allEffectsFit(const QVector<EffectRecord>& effects, ModelIndex model) const {
    const qint64 free = freeBlocks();
    for (const EffectRecord& record : effects)
        if (effectCost(record, model) > free)
            return false;
    return true;
}

// An empty list also gives true here.
bool FlashUsage::noEffectFits(const QVector<EffectRecord>& effects, ModelIndex model) const {
    const qint64 free = freeBlocks();
    for (const EffectRecord& record : effects)
        if (effectCost(record, model) <= free)
            return false;
    return true;
}

GaugeReading readGauge(qint64 usedBlocks, int capacityBlocks, bool noEffectFits) {
    GaugeReading gauge;
    // No room at all (drum samples filling the Q capacity): a full red bar, and
    // no division by a capacity of zero or less.
    if (capacityBlocks <= 0) {
        gauge.maximum = 1;
        gauge.value = 1;
        // 101 marks an overflow, in the same way as the computed case below.
        gauge.percent = 101;
        gauge.overflow = true;
        return gauge;
    }
    gauge.maximum = capacityBlocks;
    // Integer division truncates, so 699 used of 698 gives 100; the check below then raises it to
    // 101 so that an overflow never reads as 100%.
    gauge.percent = int(qMin<qint64>(usedBlocks * 100 / capacityBlocks, INT_MAX));
    if (gauge.percent == 100 && usedBlocks > capacityBlocks)
        gauge.percent = 101;
    if (usedBlocks > capacityBlocks) {
        gauge.overflow = true;
        gauge.value = capacityBlocks;
    } else if (noEffectFits) {
        gauge.value = capacityBlocks;
        gauge.percent = 100;
    } else {
        gauge.value = int(usedBlocks); // at most capacityBlocks here
    }
    return gauge;
}
