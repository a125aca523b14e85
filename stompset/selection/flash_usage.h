#pragma once

#include "catalog/effect_record.h"
#include "flashfs/flash_format.h"

#include <QHash>
#include <QString>
#include <QVector>

// Block counters of a selection against the target model's flash, with the
// capacity constants they are measured by. Common modules count once for all
// the effects that need them, and so does a module file that several records name.
struct FlashUsage {
    static constexpr int capacityBlocksPx = 698;
    static constexpr int capacityBlocksQ = 776;
    static constexpr int commonDriveBlocks = 6;
    static constexpr int commonBassBlocks = 4;
    // The gauge promises exactly the room the image writer gives.
    static_assert(capacityBlocksPx == flashfs::moduleCapacityBlocks(flashfs::ImageFamily::Px));
    static_assert(capacityBlocksQ == flashfs::moduleCapacityBlocks(flashfs::ImageFamily::Q));
    static_assert(commonDriveBlocks == flashfs::blocksForSize(flashfs::CommonDriveSize));
    static_assert(commonBassBlocks == flashfs::blocksForSize(flashfs::CommonBassSize));

    // 64-bit: a sum over any catalogue never wraps.
    qint64 usedBlocks = 0;
    int selectedCount = 0;
    int selectedDriveCount = 0;
    int selectedBassCount = 0;
    int capacityBlocks = 0;

    qint64 freeBlocks() const { return capacityBlocks - usedBlocks; }

    // Blocks that selecting the record would add now.
    qint64 effectCost(const EffectRecord& record, ModelIndex model) const;

    // Select or unselect one record; a record already in that state changes nothing.
    void addToUsage(EffectRecord& record, ModelIndex model);
    void removeFromUsage(EffectRecord& record, ModelIndex model);

    void clearCounters();
    // Rebuilds the counters from the selected flags for the given target.
    void recount(const QVector<EffectRecord>& effects, ModelIndex model);

    // Drum samples take room only on the Q family and only when they are written.
    void applyCapacityRule(ModelIndex model, bool writeDrumSamples, int drumSamplesBlocks);

    bool allEffectsFit(const QVector<EffectRecord>& effects, ModelIndex model) const;
    bool noEffectFits(const QVector<EffectRecord>& effects, ModelIndex model) const;

private:
    void count(const EffectRecord& record, ModelIndex model);
    // Selected records per module file (moduleFileIdentity).
    QHash<QString, int> moduleUsers;
};

// What the capacity bar and its percentage show.
struct GaugeReading {
    int maximum = 0;
    int value = 0;
    int percent = 0;
    bool overflow = false;
};

GaugeReading readGauge(qint64 usedBlocks, int capacityBlocks, bool noEffectFits);
