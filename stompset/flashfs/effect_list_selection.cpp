/*
 * Turns a catalogue selection into the effect list for one target model. The model fixes the image
 * family. Each selected record becomes one item, in catalogue order, carrying its type and the
 * module name written for that model. encodeEffectList then lays the items out, or refuses them
 * when they need more records than fit.
 */
#include "effect_list_selection.h"

flashfs::ImageFamily imageFamilyFor(ModelIndex model) {
    return isPxFamily(model) ? flashfs::ImageFamily::Px : flashfs::ImageFamily::Q;
}

QString moduleFileName(const EffectRecord& record, ModelIndex model) {
    return usesBassVariant(record, model) ? record.bassFileName : record.fileName;
}

std::vector<flashfs::EffectListItem> effectListItems(const QVector<EffectRecord>& catalogue,
                                                     ModelIndex model) {
    std::vector<flashfs::EffectListItem> items;
    // Unselected records are skipped, so an item's index is not its record's index in the
    // catalogue.
    for (const EffectRecord& record : catalogue)
        if (record.selected)
            items.push_back({moduleFileName(record, model).toUtf8().toStdString(), record.type});
    return items;
}

flashfs::Result<flashfs::Bytes> buildEffectList(const QVector<EffectRecord>& catalogue,
                                                ModelIndex model) {
    return flashfs::encodeEffectList(effectListItems(catalogue, model), imageFamilyFor(model));
}
