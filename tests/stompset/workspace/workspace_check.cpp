/*
 * Supplies the catalogue for the random sequence test and recomputes, independently, what a
 * Workspace derives from its selection. workspaceFault walks the selected records with its own set
 * of module files and rebuilds the capacity from the model and drum setting. It then compares, in
 * order, the counters, the capacity, the fit mode, whether listed rows fit and the listed rows
 * themselves, and returns a message for the first mismatch. listedFromScratch repeats the search
 * and the fit or filter choice using a fresh FlashUsage.
 */
#include "workspace_check.h"

#include <QSet>

void writeSequenceCatalogue(CatalogWriter& writer) {
    const auto add = [&](int blocks, int type, const QString& file = QString(),
                         int bassBlocks = -1) {
        CatalogWriter::Effect effect;
        effect.type = type;
        effect.size = qint64(blocks) * 4090;
        effect.fileName = file;
        // A negative bass block count writes no variant file, as in CatalogWriter.
        effect.bassSize = bassBlocks < 0 ? -1 : qint64(bassBlocks) * 4090;
        writer.addEffect(effect);
    };
    // 300 + 250 + 120 = 670, so a few selections nearly fill the 698 PX blocks.
    add(300, 0x01);
    add(250, 0x03);
    add(120, 0x03);
    add(90, 0x05, QString(), 80);
    add(60, 0x14, QString(), 100);
    add(40, 0x16, QString(), 30);
    add(30, 0x09, QStringLiteral("SHARED.TDL"));
    add(30, 0x08, QStringLiteral("SHARED.TDL"));
    add(8, 0x06);
    add(5, 0x0A); // no filter box lists it
    add(3, 0x02);
    add(2, 0x03);
    add(1, 0x07);
    CatalogWriter::Effect missing;
    missing.size = -1;
    // It keeps the default file name but has size -1, so the module file E14.TDL is never written.
    writer.addEffect(missing);
    // At 700 blocks, this module alone exceeds the 698 PX blocks.
    writer.addEffectOfBlocks(700);
    writer.writeCatalog();
    writer.writeDrumSamples(1);
}

QVector<int> listedFromScratch(const Workspace& workspace) {
    const QVector<EffectRecord>& effects = workspace.effects();
    FlashUsage fresh;
    fresh.recount(effects, workspace.model());
    fresh.applyCapacityRule(workspace.model(), workspace.writeDrumSamples(),
                            workspace.drumSamplesBlocks());
    const QString& search = workspace.searchText();
    QVector<int> listed;
    for (int i = 0; i < effects.size(); ++i) {
        const EffectRecord& r = effects[i];
        // Fields are joined with newlines so that a search term cannot match across the end of one
        // field and the start of the next.
        const bool found = search.isEmpty() || (r.name + QLatin1Char('\n') + r.descriptionEnglish +
                                                QLatin1Char('\n') + r.descriptionRussian)
                                                   .toCaseFolded()
                                                   .contains(search.toCaseFolded());
        // In the fit mode the filter is ignored: a row shows when it is unselected and its cost
        // fits in the free blocks.
        const bool shown =
            workspace.fitMode()
                ? !effects[i].selected &&
                      fresh.effectCost(effects[i], workspace.model()) <= fresh.freeBlocks()
                : workspace.filter().passes(effects[i]);
        if (found && shown)
            listed << i;
    }
    return listed;
}

QString workspaceFault(const Workspace& workspace) {
    const QVector<EffectRecord>& effects = workspace.effects();
    const ModelIndex model = workspace.model();
    // The blocks of the selection counted the long way: each module file once,
    // each common library once.
    QSet<QString> files;
    qint64 used = 0;
    int selected = 0, drive = 0, bass = 0;
    for (const EffectRecord& record : effects) {
        if (!record.selected)
            continue;
        ++selected;
        const bool variant = usesBassVariant(record, model);
        // A file already counted for another selected record adds nothing, so two records naming
        // one module pay for it once.
        if (!files.contains(moduleFileIdentity(record, model))) {
            files << moduleFileIdentity(record, model);
            used += variant ? record.bassBlocks : record.blocks;
        }
        drive += needsCommonDrive(record.type) ? 1 : 0;
        bass += variant ? 1 : 0;
    }
    used += (drive > 0 ? FlashUsage::commonDriveBlocks : 0) +
            (bass > 0 ? FlashUsage::commonBassBlocks : 0);
    // For example, Q1 with 24 drum blocks written gives 776 - 24 = 752.
    const int capacity =
        isQFamily(model) ? FlashUsage::capacityBlocksQ -
                               (workspace.writeDrumSamples() ? workspace.drumSamplesBlocks() : 0)
                         : FlashUsage::capacityBlocksPx;
    const FlashUsage& usage = workspace.usage();
    // The message shows only the blocks and the selected count, but the drive and bass counts are
    // compared too.
    if (usage.usedBlocks != used || usage.selectedCount != selected ||
        usage.selectedDriveCount != drive || usage.selectedBassCount != bass)
        return QStringLiteral("counters: %1 blocks, %2 selected; from scratch %3, %4")
            .arg(usage.usedBlocks)
            .arg(usage.selectedCount)
            .arg(used)
            .arg(selected);
    if (usage.capacityBlocks != capacity)
        return QStringLiteral("capacity %1, from scratch %2")
            .arg(usage.capacityBlocks)
            .arg(capacity);
    // The workspace must leave the fit mode once nothing fits, so finding it still on is a fault.
    if (workspace.fitMode() && usage.noEffectFits(effects, model))
        return QStringLiteral("the fit mode is on with nothing that fits");
    for (int index : workspace.listed())
        if (workspace.fitMode() && workspace.effectCost(index) > usage.freeBlocks())
            return QStringLiteral("record %1 is listed as fitting and does not fit").arg(index);
    const QVector<int> expected = listedFromScratch(workspace);
    if (workspace.listed() != expected) {
        const auto text = [](const QVector<int>& rows) {
            QStringList numbers;
            for (int row : rows)
                numbers << QString::number(row);
            return numbers.join(QLatin1Char(' '));
        };
        return QStringLiteral("the listed records %1 differ from a recomputation: %2")
            .arg(text(workspace.listed()), text(expected));
    }
    return QString();
}
