/*
 * Reads an effect list file through ListFile::read, keeping its check result, and sets effect
 * records' selection from it.
 */
#include "writer/effect_list_file.h"

EffectListFile readEffectListFile(const QString& path) {
    EffectListFile list;
    list.check = ListFile::read(path, [&list](QSettings& settings) {
        settings.beginGroup(QStringLiteral("options"));
        bool ok = false;
        const int model = settings.value(QStringLiteral("stompBoxIndex"), 0).toInt(&ok);
        // A non-numeric or invalid stompBoxIndex falls back to ModelPx10.
        list.model = ok && isValidModel(model) ? model : ModelPx10;
        list.writeDrumSamples = settings.value(QStringLiteral("writeDrumSamples"), true).toBool();
        settings.endGroup();
        settings.beginGroup(QStringLiteral("effects"));
        // Each key that is an integer with a true value selects that number: keys 12=true, 7=false
        // and x=true give the set {12}.
        for (const QString& key : settings.childKeys()) {
            const int number = key.toInt(&ok);
            if (ok && settings.value(key).toBool())
                list.selectedKeys << number;
        }
    });
    return list;
}

void applySelection(const EffectListFile& list, QVector<EffectRecord>& effects) {
    for (EffectRecord& record : effects)
        record.selected = list.selectedKeys.contains(record.key);
}
