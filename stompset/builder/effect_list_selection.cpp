/*
 * Turns the selected catalogue records into the items of the effect list for a target model, and
 * encodes them in that model's image family.
 */
#include "builder/effect_list_selection.h"

#include <QSet>

flashfs::ImageFamily imageFamilyFor(ModelIndex model) {
    return isPxFamily(model) ? flashfs::ImageFamily::Px : flashfs::ImageFamily::Q;
}

std::vector<flashfs::EffectListItem> effectListItems(const QVector<EffectRecord>& catalogue,
                                                     ModelIndex model) {
    std::vector<flashfs::EffectListItem> items;
    QSet<QString> listed;
    for (const EffectRecord& record : catalogue) {
        if (!record.selected)
            continue;
        const QString file = moduleFileIdentity(record, model);
        // Duplicates are found by moduleFileIdentity, not by the written name. Two records sharing
        // one module file give one item, with the first record's name and type.
        if (listed.contains(file))
            continue;
        listed.insert(file);
        items.push_back({moduleFileName(record, model).toUtf8().toStdString(), record.type});
    }
    return items;
}

flashfs::Result<flashfs::Bytes> buildEffectList(const QVector<EffectRecord>& catalogue,
                                                ModelIndex model) {
    return flashfs::encodeEffectList(effectListItems(catalogue, model), imageFamilyFor(model));
}
